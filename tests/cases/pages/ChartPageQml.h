#pragma once

// The QML chart page of each page kind: the module it is imported from, its
// type and the property holding its page state.

#include "CasePageKinds.h"

#include <QtGlobal>

#include <cstring>

namespace ovantu::testing {

struct ChartPageQml {
    const char* kind; // the name in casePageKinds()
    const char* import;
    const char* type;
    const char* stateProperty;
};

inline const ChartPageQml& chartPageQmlOf(const char* kind)
{
    static const ChartPageQml pages[] = {
        {"BaZi", "Ovantu.BaZi.Pages", "BaZiChartPage", "chartState"},
        {"JinKou", "Ovantu.JinKou", "JinKouChartPage", "chartState"},
        {"LiuRen", "Ovantu.LiuRen", "LiuRenChartPage", "chartState"},
        {"LiuYao", "Ovantu.LiuYao", "LiuYaoChartPage", "state"},
        {"QiMen", "Ovantu.QiMen", "QiMenChartPage", "state"},
        {"MeiHua", "Ovantu.MeiHua.Pages", "MieHuaPage", "chartState"},
    };
    for (const ChartPageQml& page : pages) {
        if (std::strcmp(page.kind, kind) == 0)
            return page;
    }
    qFatal("no chart page of kind %s", kind);
}

inline const CasePageKind& casePageKindNamed(const char* name)
{
    for (const CasePageKind& k : casePageKinds()) {
        if (std::strcmp(k.name, name) == 0)
            return k;
    }
    qFatal("no page kind %s", name);
}

} // namespace ovantu::testing
