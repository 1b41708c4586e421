/*
 * Reads and writes typed options in PreferenceStore by key name, with the key table supplying type
 * and default. A property getter passes its fixed key to boolValue or intValue, which check name
 * and type through keyOf before asking the store. Writes go to the store first and are then
 * announced with update(), the service mode excepted. Trigram colours take the same store path and
 * are parsed from hex text, while the repository is made on first request by a factory that the
 * controllers share.
 */
#include "frame/SettingsController.h"

#include <algorithm>

#include "frame/PreferenceStore.h"
#include "frame/SettingsKeys.h"
#include "base/DebugLog.h"

namespace ovantu {
namespace {

// One factory for the whole process, held outside the instances so that it can be installed before
// a controller exists.
SettingsController::RepositoryFactory& repositoryFactory()
{
    static SettingsController::RepositoryFactory factory;
    return factory;
}

// Accepts a name only together with its table type: asking for an Int key as Bool gives nullptr
// and a log line, just as an unknown name does. Callers must test the result before using it.
const SettingKey* keyOf(const QString& key, SettingType type)
{
    // The view passed to the lookup borrows these bytes, so the array has to live until
    // findSettingKey returns.
    const QByteArray name = key.toUtf8();
    const SettingKey* entry = findSettingKey(std::string_view(name.constData(), name.size()));
    if (!entry || entry->type != type) {
        debugLog(("no settings key of that type: " + key).toStdString());
        return nullptr;
    }
    return entry;
}

PreferenceStore& store()
{
    return PreferenceStore::instance();
}

} // namespace

// A store that is not ready also reads as absent, so the result is then 1, which
// isDarkThemePreference takes as not dark.
int readThemePreference()
{
    return static_cast<int>(store().getInt(QStringLiteral("theme")).value_or(1));
}

bool isDarkThemePreference(int theme)
{
    return theme == 0;
}

QColor hexToColour(const QString& text)
{
    QString digits = text;
    // Works on a copy because remove() edits in place.
    digits.remove(QLatin1Char('#'));
    // Exactly six hex digits: toUInt alone would also take a sign, blanks or "0x".
    const bool sixDigits = digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
    // Stays false when toUInt is not called, so a wrong length and a failed parse leave by the
    // same exit.
    bool ok = false;
    const uint rgb = sixDigits ? digits.toUInt(&ok, 16) : 0;
    if (!ok)
        return {};
    // The top byte is alpha: "#d34242" parses to 0xd34242 and becomes 0xffd34242. Six digits fill
    // only the lower three bytes, so the OR cannot disturb the colour.
    return QColor::fromRgba(0xff000000u | rgb);
}

SettingsController::SettingsController() = default;

void SettingsController::onInit()
{
    debugLog("0000000==============SettingsController=onInit()==============0000000");
}

bool SettingsController::boolValue(const QString& key) const
{
    const SettingKey* entry = keyOf(key, SettingType::Bool);
    return entry ? store().getBool(key, entry->boolDefault) : false;
}

int SettingsController::intValue(const QString& key) const
{
    const SettingKey* entry = keyOf(key, SettingType::Int);
    // The store holds 64 bits and this narrows to int; numbers written by setIntValue fit and come
    // back unchanged.
    return entry ? static_cast<int>(store().getInt(key).value_or(entry->intDefault)) : 0;
}

QString SettingsController::textValue(const QString& key) const
{
    const SettingKey* entry = keyOf(key, SettingType::Text);
    // The default is copied by pointer and length, so it need not end in a zero byte.
    return entry ? stringOr(key, QString::fromUtf8(entry->textDefault.data(), entry->textDefault.size())) : QString();
}

// Does no table lookup, so it also serves names outside the key table. A stored empty text counts
// as present and is returned instead of the fallback.
QString SettingsController::stringOr(const QString& key, const QString& fallback) const
{
    return store().getString(key).value_or(fallback);
}

// The write must come before update(): the store's memory changes at once, so a view that reads
// again on the notification gets the new value.
void SettingsController::setBoolValue(const QString& key, bool value)
{
    store().setBool(key, value);
    update();
}

void SettingsController::setIntValue(const QString& key, int value)
{
    store().setInt(key, value);
    update();
}

void SettingsController::setTextValue(const QString& key, const QString& value)
{
    store().setString(key, value);
    update();
}

void SettingsController::setCanGua(bool value)
{
    setBoolValue(QStringLiteral("isCanGua"), value);
}

void SettingsController::setSiZhiRC(bool value)
{
    setBoolValue(QStringLiteral("isSiZhiRC"), value);
}

// Writes the key that loadSunTimeRadioVal() reads.
void SettingsController::saveSunTimeOption(int value)
{
    setIntValue(QStringLiteral("sunTimeRadioVal"), value);
}

void SettingsController::setServiceModeVal(int value)
{
    // isServiceModeVal() still returns the new number at its next call, since getters go to the
    // store; only the notification is left out.
    store().setInt(QStringLiteral("isServiceModeVal"), value);
}

QColor SettingsController::trigramColour(int number) const
{
    const auto keys = trigramColourKeys();
    // Checked before the subtraction below: number 1 maps to index 0, while 0 would become -1 and,
    // as size_t, a huge index.
    if (number < 1 || number > static_cast<int>(keys.size()))
        return QColor(Qt::black);
    const SettingKey& entry = keys[static_cast<size_t>(number - 1)];
    const QString fallback = QString::fromUtf8(entry.textDefault.data(), entry.textDefault.size());
    // An absent key already yields the default text here. A stored text such as "red" parses to an
    // invalid colour instead, and the next line then falls back to the default.
    const QColor stored = hexToColour(stringOr(QString::fromUtf8(entry.name.data(), entry.name.size()), fallback));
    return stored.isValid() ? stored : hexToColour(fallback);
}

QObject* SettingsController::repository()
{
    // Without a factory nothing is remembered, so a call after one is installed can still create
    // the repository. Once made, it is kept even if the factory is replaced.
    if (!m_repository && repositoryFactory())
        m_repository = repositoryFactory()(this);
    return m_repository;
}

void SettingsController::setRepositoryFactory(RepositoryFactory factory)
{
    repositoryFactory() = std::move(factory);
}


// The bool getters use keys spelled like themselves. Each key must have type Bool in the table, or
// keyOf rejects it and the getter gives false.
bool SettingsController::isZiShi() const { return boolValue(QStringLiteral("isZiShi")); }
bool SettingsController::isSunday() const { return boolValue(QStringLiteral("isSunday")); }
bool SettingsController::ordinaryZiTi() const { return boolValue(QStringLiteral("ordinaryZiTi")); }
bool SettingsController::isYcDirectView() const { return boolValue(QStringLiteral("isYcDirectView")); }
bool SettingsController::isQkhqb() const { return boolValue(QStringLiteral("isQkhqb")); }
bool SettingsController::isColor() const { return boolValue(QStringLiteral("isColor")); }
bool SettingsController::isZhbcz() const { return boolValue(QStringLiteral("isZhbcz")); }
bool SettingsController::isCanGua() const { return boolValue(QStringLiteral("isCanGua")); }
bool SettingsController::isGwView() const { return boolValue(QStringLiteral("isGwView")); }
bool SettingsController::isShowCeGui() const { return boolValue(QStringLiteral("isShowCeGui")); }
bool SettingsController::isShowLiuYao() const { return boolValue(QStringLiteral("isShowLiuYao")); }
bool SettingsController::isColorType() const { return boolValue(QStringLiteral("isColorType")); }
bool SettingsController::liuYaoXingXiuNaYin() const { return boolValue(QStringLiteral("liuYaoXingXiuNaYin")); }
bool SettingsController::isDunGan() const { return boolValue(QStringLiteral("isDunGan")); }
bool SettingsController::isTongDao() const { return boolValue(QStringLiteral("isTongDao")); }
bool SettingsController::isSingle() const { return boolValue(QStringLiteral("isSingle")); }
bool SettingsController::isSiZhiRC() const { return boolValue(QStringLiteral("isSiZhiRC")); }
bool SettingsController::isZhongMen() const { return boolValue(QStringLiteral("isZhongMen")); }
bool SettingsController::isStarGateShun() const { return boolValue(QStringLiteral("isStarGateShun")); }
bool SettingsController::isSetTipInfo() const { return boolValue(QStringLiteral("isSetTipInfo")); }
bool SettingsController::isXinMenWangFei() const { return boolValue(QStringLiteral("isXinMenWangFei")); }
bool SettingsController::isShiErZhangSheng() const { return boolValue(QStringLiteral("isShiErZhangSheng")); }
bool SettingsController::isShowYear() const { return boolValue(QStringLiteral("isShowYear")); }
bool SettingsController::isZhuanHuanDaYunLiuNian() const { return boolValue(QStringLiteral("isZhuanHuanDaYunLiuNian")); }
bool SettingsController::isSingleRowShenSha() const { return boolValue(QStringLiteral("isSingleRowShenSha")); }
bool SettingsController::isAgree() const { return boolValue(QStringLiteral("isAgree")); }
int SettingsController::isServiceModeVal() const { return intValue(QStringLiteral("isServiceModeVal")); }
// Here and in the next two getters the key differs from the method name; changing a key to match
// would no longer find the stored choice.
int SettingsController::loadSunTimeRadioVal() const { return intValue(QStringLiteral("sunTimeRadioVal")); }
int SettingsController::shiFenMethod() const { return intValue(QStringLiteral("shiFenMethodRadioVal")); }
int SettingsController::threeNumMethod() const { return intValue(QStringLiteral("threeNumMethodRadioVal")); }
int SettingsController::liuYaoSimpleShenShaValue() const { return intValue(QStringLiteral("liuYaoSimpleShenShaValue")); }
int SettingsController::liuYaoStyleVal() const { return intValue(QStringLiteral("liuYaoStyleVal")); }
int SettingsController::liuRenSimpleShenShaValue() const { return intValue(QStringLiteral("liuRenSimpleShenShaValue")); }
int SettingsController::isLiuRenhjValue() const { return intValue(QStringLiteral("isLiuRenhjValue")); }
int SettingsController::liuRenStyleVal() const { return intValue(QStringLiteral("liuRenStyleVal")); }
int SettingsController::guirenFunType() const { return intValue(QStringLiteral("guirenFunType")); }
int SettingsController::guirenType() const { return intValue(QStringLiteral("guirenType")); }
int SettingsController::shehaiType() const { return intValue(QStringLiteral("shehaiType")); }
int SettingsController::isJkjhjValue() const { return intValue(QStringLiteral("isJkjhjValue")); }
int SettingsController::isJkjthValue() const { return intValue(QStringLiteral("isJkjthValue")); }
int SettingsController::wayType() const { return intValue(QStringLiteral("wayType")); }
int SettingsController::patternType() const { return intValue(QStringLiteral("patternType")); }
int SettingsController::emptyType() const { return intValue(QStringLiteral("emptyType")); }
int SettingsController::horseType() const { return intValue(QStringLiteral("horseType")); }
int SettingsController::attachType() const { return intValue(QStringLiteral("attachType")); }
// Read as a number despite its prefix, like isServiceModeVal; with any table type but Int it would
// give 0.
int SettingsController::isWaterSoil() const { return intValue(QStringLiteral("isWaterSoil")); }

} // namespace ovantu
