#pragma once
// Conversions between the Mei Hua engine's values and what the pages hand
// around (QVariant maps, lists and colours), and the checks of what a page is
// given: a panel result and a stored record.

#include "calendar/DateTime.h"
#include "meihua/ChartRecord.h"
#include "meihua/PanelRules.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

namespace ovantu {
class SettingsController;
}

namespace ovantu::meihuapages {

// The question and analysis fields keep at most this many characters.
inline constexpr int kQuestionLimit = 250;
inline constexpr int kAnalysisLimit = 510;
// A number field keeps at most ten digits (9,999,999,999).
inline constexpr int kNumberFieldDigits = 10;

// The moment of epoch milliseconds in China Standard Time; nothing for a
// value that is no finite number of a moment the calendar can hold.
std::optional<calendar::DateTime> momentOfMilliseconds(double epochMilliseconds);
// The same of a QDateTime or a number.
std::optional<calendar::DateTime> momentOfVariant(const QVariant& value);

// A panel result of its ten keys within their ranges (type one of 1 2 3 4 5
// 7 8 9; sgVal, xgVal 1..8; bVal 0..6; dlVal six 0/1 flags in mode 4, empty
// otherwise; n1, n2, n3 0..9,999,999,999; sc 0..12; every number a plain
// integer, never text, a bool or null); nothing otherwise.
std::optional<meihua::MeihuaPanelResult> panelResultOf(const QVariantMap& result);
// The map form the tab host and the routes carry (dateTime a QDateTime).
QVariantMap panelResultMap(const meihua::MeihuaPanelResult& result);

// A stored record (a case's caseInfo) read as the engine reads it; nothing for
// a map it refuses.
std::optional<meihua::MeihuaChartInput> chartInputOf(const QVariantMap& record);

QVariantMap variantMapOf(const nlohmann::ordered_json& json);
QVariantList intList(const std::array<int, 6>& values);
// "011010" of six line values, top line first.
std::string keyOfLines(const std::array<int, 6>& lines);
// The palace trigram of a hexagram name ("乾"); "" for any other text.
QString palaceOf(const std::string& name);
// Six "#rrggbb": each line in the colour of the trigram holding it (the
// stored dynamicColor* preference, its default when unset or not six hex digits).
QStringList trigramColourNames(const SettingsController& settings, const std::array<int, 6>& lines);
// The tiles' family: "hwkt" (a Kai face installed under that name) or "" with ordinaryZiTi.
QString tileFontFamilyFor(bool ordinaryZiTi);
// A number field's text: its digits only, at most ten of them.
QString digitsOnly(const QString& text);

} // namespace ovantu::meihuapages
