#pragma once

// The Qi Men chart record: the values from which a chart is cast again, stored
// as the caseInfo of a dataType 4 case.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ovantu::qimen {

// Raised by the record readers; what() is the reason.
class QiMenRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct QiMenChartExt {
    int emptyType = 0;  // 0 时空, 1 日空
    int attachType = 0;

    static QiMenChartExt fromJson(const nlohmann::ordered_json& map);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const QiMenChartExt&, const QiMenChartExt&) = default;
};

struct QiMenChartInput {
    int id = 0;
    QiMenChartExt ext;
    std::string shi;
    std::int64_t time = 0;  // epoch milliseconds
    int juType = 0;         // 0 茅山, 1 置闰, 2 拆补, 3 chosen ju, 4 建宗
    std::string dateStr;    // "yyyy-MM-dd HH:mm"
    std::vector<int> guazhu1;  // [gender 1..2, stem 1..10, branch 1..12] or []
    std::vector<int> guazhu2;
    int panType = 1;   // 1 转盘, 2 飞盘
    int selectJu = 0;  // -9..9, 0 for none
    int attachType = 0;
    int horseType = 0;

    // Rejects a missing or null required key, a value of another JSON type,
    // a time outside 1900-01-01 … 2099-12-31, a dateStr that is no
    // "yyyy-MM-dd HH:mm" moment of those years, a juType outside 0..4, a
    // selectJu outside -9..9 and a 卦主 list that is neither empty nor three
    // values in range (0 meaning not chosen).
    static QiMenChartInput fromJson(const nlohmann::ordered_json& map);
    // Keys: id ext shi time juType dateStr guazhu1 guazhu2 panType selectJu horseType attachType.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const QiMenChartInput&, const QiMenChartInput&) = default;
};

} // namespace ovantu::qimen
