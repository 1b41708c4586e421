#pragma once
// One state object for the seven small wheel sheets: the items of each
// wheel, the positions, what a turn does (the parity rule of the pillar
// sheets) and the positions 确定 hands back.

#include "kit/models/WheelPickers.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace ovantu::kit {

class WheelPickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    // One list of texts per wheel.
    Q_PROPERTY(QVariantList wheels READ wheels NOTIFY changed)
    Q_PROPERTY(QVariantList positions READ positions NOTIFY changed)
    // Whether 确定 may hand the positions back: not while a wheel of the
    // stem-branch picker rests on its placeholder (天, 干), which names no
    // stem or branch.
    Q_PROPERTY(bool acceptable READ acceptable NOTIFY changed)

public:
    enum class Kind {
        StemBranch, // (stem 0..10, branch 0..12 in 干 子 … 亥)
        FourPillar, // (year branch, month branch, day stem, day branch 0..11, hour branch)
        GuaZhu,     // (stem 0..10, branch 0..12 in 支 子 … 亥, gender 0..2)
        NatalYear,  // (gender 0..1, year 0 = 1901 … 199 = 2100)
        BenMing,    // (gender 0..2, year of life 0..12)
        QiMenJu,    // (ju 0..18)
        Branch,     // (branch 0..11)
    };
    Q_ENUM(Kind)

    explicit WheelPickerController(QObject* parent = nullptr);

    // Opens a sheet of `kind` on the caller's values, in the order of the
    // values 确定 hands back (see Kind).
    Q_INVOKABLE void start(Kind kind, const QVariantList& values);
    // A turn of wheel `wheel` to `position`.
    Q_INVOKABLE void setPosition(int wheel, int position);
    // What 确定 hands back, in the order of the values given to start().
    Q_INVOKABLE QVariantList result() const;

    Kind kind() const { return m_kind; }
    QVariantList wheels() const;
    QVariantList positions() const;
    bool acceptable() const;

signals:
    void changed();

private:
    Kind m_kind = Kind::Branch;
    StemBranchPickerState m_stemBranch;
    FourPillarPickerState m_fourPillar;
    GuaZhuPickerState m_guaZhu;
    SimplePickerState m_simple;
};

} // namespace ovantu::kit
