/*
 * Declares fixed interpretation texts as arrays of constant rows, looked up either by a text key
 * or by a palace number, each array paired with its row count so that a reader can scan it without
 * copying.
 */
#pragma once

// Rows of the generated interpretation-text tables (tools/qimen/gen_texts.py).
// Plain data only; read them through QiMenTexts.h, which checks every key.

#include <cstddef>

namespace ovantu::qimen::textdata {

struct QiMenTextRow {
    const char* key;
    const char* name;
    const char* content;
};

struct QiMenPalaceTextRow {
    int palace; // [1, 9]
    const char* text;
};

// The array bounds are left open here, so neither sizeof nor range-for works on these tables; loop
// up to the matching Count.
extern const QiMenTextRow kPatternRows[];
extern const std::size_t kPatternRowsCount;
extern const QiMenTextRow kDoorOverDoorRows[];
extern const std::size_t kDoorOverDoorRowsCount;
extern const QiMenTextRow kDoorOverGanRows[];
extern const std::size_t kDoorOverGanRowsCount;
extern const QiMenTextRow kGanRows[];
extern const std::size_t kGanRowsCount;
extern const QiMenTextRow kDoorRows[];
extern const std::size_t kDoorRowsCount;
extern const QiMenTextRow kStarRows[];
extern const std::size_t kStarRowsCount;
extern const QiMenTextRow kDeityRows[];
extern const std::size_t kDeityRowsCount;
extern const QiMenPalaceTextRow kNativeDoorRows[];
extern const std::size_t kNativeDoorRowsCount;
extern const QiMenPalaceTextRow kPalaceNameRows[];
extern const std::size_t kPalaceNameRowsCount;

} // namespace ovantu::qimen::textdata
