#pragma once

#include "frame/ControllerRegistry.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

namespace ovantu {

// The stored int "theme", 1 when absent; only 0 selects the dark theme.
int readThemePreference();
bool isDarkThemePreference(int theme);

// The opaque colour of six hex digits RRGGBB; every "#" is ignored, so
// "#d34242" and "d34242" are the same colour. An invalid text gives an
// invalid QColor.
QColor hexToColour(const QString& text);

// The shared controller through which pages read and write the options. Every
// getter reads the store at each call with the key's fixed default (see
// SettingsKeys), so getters ignore the controller's state; all properties
// share the update notification, which the setters emit after writing.
class SettingsController : public SharedController {
    Q_OBJECT
    Q_PROPERTY(bool isZiShi READ isZiShi NOTIFY updated)
    Q_PROPERTY(bool isSunday READ isSunday NOTIFY updated)
    Q_PROPERTY(bool ordinaryZiTi READ ordinaryZiTi NOTIFY updated)
    Q_PROPERTY(bool isYcDirectView READ isYcDirectView NOTIFY updated)
    Q_PROPERTY(bool isQkhqb READ isQkhqb NOTIFY updated)
    Q_PROPERTY(bool isColor READ isColor NOTIFY updated)
    Q_PROPERTY(bool isZhbcz READ isZhbcz NOTIFY updated)
    Q_PROPERTY(bool isCanGua READ isCanGua NOTIFY updated)
    Q_PROPERTY(bool isGwView READ isGwView NOTIFY updated)
    Q_PROPERTY(bool isShowCeGui READ isShowCeGui NOTIFY updated)
    Q_PROPERTY(bool isShowLiuYao READ isShowLiuYao NOTIFY updated)
    Q_PROPERTY(bool isColorType READ isColorType NOTIFY updated)
    Q_PROPERTY(bool liuYaoXingXiuNaYin READ liuYaoXingXiuNaYin NOTIFY updated)
    Q_PROPERTY(bool isDunGan READ isDunGan NOTIFY updated)
    Q_PROPERTY(bool isTongDao READ isTongDao NOTIFY updated)
    Q_PROPERTY(bool isSingle READ isSingle NOTIFY updated)
    Q_PROPERTY(bool isSiZhiRC READ isSiZhiRC NOTIFY updated)
    Q_PROPERTY(bool isZhongMen READ isZhongMen NOTIFY updated)
    Q_PROPERTY(bool isStarGateShun READ isStarGateShun NOTIFY updated)
    Q_PROPERTY(bool isSetTipInfo READ isSetTipInfo NOTIFY updated)
    Q_PROPERTY(bool isXinMenWangFei READ isXinMenWangFei NOTIFY updated)
    Q_PROPERTY(bool isShiErZhangSheng READ isShiErZhangSheng NOTIFY updated)
    Q_PROPERTY(bool isShowYear READ isShowYear NOTIFY updated)
    Q_PROPERTY(bool isZhuanHuanDaYunLiuNian READ isZhuanHuanDaYunLiuNian NOTIFY updated)
    Q_PROPERTY(bool isSingleRowShenSha READ isSingleRowShenSha NOTIFY updated)
    Q_PROPERTY(bool isAgree READ isAgree NOTIFY updated)
    Q_PROPERTY(int isServiceModeVal READ isServiceModeVal NOTIFY updated)
    Q_PROPERTY(int loadSunTimeRadioVal READ loadSunTimeRadioVal NOTIFY updated)
    Q_PROPERTY(int shiFenMethod READ shiFenMethod NOTIFY updated)
    Q_PROPERTY(int threeNumMethod READ threeNumMethod NOTIFY updated)
    Q_PROPERTY(int liuYaoSimpleShenShaValue READ liuYaoSimpleShenShaValue NOTIFY updated)
    Q_PROPERTY(int liuYaoStyleVal READ liuYaoStyleVal NOTIFY updated)
    Q_PROPERTY(int liuRenSimpleShenShaValue READ liuRenSimpleShenShaValue NOTIFY updated)
    Q_PROPERTY(int isLiuRenhjValue READ isLiuRenhjValue NOTIFY updated)
    Q_PROPERTY(int liuRenStyleVal READ liuRenStyleVal NOTIFY updated)
    Q_PROPERTY(int guirenFunType READ guirenFunType NOTIFY updated)
    Q_PROPERTY(int guirenType READ guirenType NOTIFY updated)
    Q_PROPERTY(int shehaiType READ shehaiType NOTIFY updated)
    Q_PROPERTY(int isJkjhjValue READ isJkjhjValue NOTIFY updated)
    Q_PROPERTY(int isJkjthValue READ isJkjthValue NOTIFY updated)
    Q_PROPERTY(int wayType READ wayType NOTIFY updated)
    Q_PROPERTY(int patternType READ patternType NOTIFY updated)
    Q_PROPERTY(int emptyType READ emptyType NOTIFY updated)
    Q_PROPERTY(int horseType READ horseType NOTIFY updated)
    Q_PROPERTY(int attachType READ attachType NOTIFY updated)
    Q_PROPERTY(int isWaterSoil READ isWaterSoil NOTIFY updated)

public:
    using RepositoryFactory = std::function<QObject*(QObject* parent)>;

    SettingsController();

    void onInit() override;

    // Typed reads by key name with the key's table default; a name that is no
    // settings key gives false / 0 / "" and a log line.
    Q_INVOKABLE bool boolValue(const QString& key) const;
    Q_INVOKABLE int intValue(const QString& key) const;
    Q_INVOKABLE QString textValue(const QString& key) const;
    // The stored text under `key`, or `fallback` when there is none.
    Q_INVOKABLE QString stringOr(const QString& key, const QString& fallback) const;

    // Write the key, then refresh the listening views.
    Q_INVOKABLE void setBoolValue(const QString& key, bool value);
    Q_INVOKABLE void setIntValue(const QString& key, int value);
    Q_INVOKABLE void setTextValue(const QString& key, const QString& value);
    Q_INVOKABLE void setCanGua(bool value);
    // The compact pillar header of the Mei Hua and Jin Kou chart pages.
    Q_INVOKABLE void setSiZhiRC(bool value);
    Q_INVOKABLE void saveSunTimeOption(int value);
    // The service mode applies after a restart: written without refreshing.
    Q_INVOKABLE void setServiceModeVal(int value);

    // Colour of trigram `number` (1 乾 … 8 坤) from its dynamicColor key;
    // an out-of-range number, or a stored text that is no colour, gives the
    // trigram's default (black for a number out of range).
    Q_INVOKABLE QColor trigramColour(int number) const;


    bool isZiShi() const;
    bool isSunday() const;
    bool ordinaryZiTi() const;
    bool isYcDirectView() const;
    bool isQkhqb() const;
    bool isColor() const;
    bool isZhbcz() const;
    bool isCanGua() const;
    bool isGwView() const;
    bool isShowCeGui() const;
    bool isShowLiuYao() const;
    bool isColorType() const;
    bool liuYaoXingXiuNaYin() const;
    bool isDunGan() const;
    bool isTongDao() const;
    bool isSingle() const;
    bool isSiZhiRC() const;
    bool isZhongMen() const;
    bool isStarGateShun() const;
    bool isSetTipInfo() const;
    bool isXinMenWangFei() const;
    bool isShiErZhangSheng() const;
    bool isShowYear() const;
    bool isZhuanHuanDaYunLiuNian() const;
    bool isSingleRowShenSha() const;
    bool isAgree() const;
    int isServiceModeVal() const;
    int loadSunTimeRadioVal() const;
    int shiFenMethod() const;
    int threeNumMethod() const;
    int liuYaoSimpleShenShaValue() const;
    int liuYaoStyleVal() const;
    int liuRenSimpleShenShaValue() const;
    int isLiuRenhjValue() const;
    int liuRenStyleVal() const;
    int guirenFunType() const;
    int guirenType() const;
    int shehaiType() const;
    int isJkjhjValue() const;
    int isJkjthValue() const;
    int wayType() const;
    int patternType() const;
    int emptyType() const;
    int horseType() const;
    int attachType() const;
    int isWaterSoil() const;

    // The controller's own service repository (ApiRepository). This library
    // cannot link the service module, so the service module installs how one
    // is made; the first call creates it, owned by the controller. nullptr
    // while no factory is installed.
    QObject* repository();
    static void setRepositoryFactory(RepositoryFactory factory);

private:
    QObject* m_repository = nullptr;
};

} // namespace ovantu
