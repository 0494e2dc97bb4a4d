// The test fake of the instrument-control library: records every call with its
// arguments and answers from results set in advance.
//
// Results, first match wins: a handler set for the function; the next queued
// result; the fixed result; else the default (0 for Get functions, 1 for every
// other function, so that a window's actions succeed unless a test says not).
// An unbound function answers empty, as the binding does when the library or
// the name is missing.
#pragma once

#include "link/colctl.h"

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace halvorn::test {

class FakeColctl final : public link::Colctl {
public:
    struct Call {
        QString name;
        std::vector<double> args;
        // Each argument as the shortest text of its own type.
        QStringList argTexts;
        // "sem_SetCLAbs(500)", "sem_SetSrtAdjHorRel(0.1)", "sem_GetMag()".
        QString text() const { return name + '(' + argTexts.join(", ") + ')'; }
    };
    using Handler = std::function<std::optional<double>(const Call&)>;

    const std::vector<Call>& calls() const { return calls_; }
    QStringList callTexts() const;
    // Calls of one function only, as texts.
    QStringList callTexts(const QString& name) const;
    int callCount(const QString& name) const;
    void clearCalls() { calls_.clear(); }

    void setResult(const QString& name, double value);
    void queueResults(const QString& name, std::initializer_list<double> values);
    void setHandler(const QString& name, Handler handler);
    void setUnbound(const QString& name, bool unbound = true);
    // Every function unbound: the library file is missing.
    void setLibraryMissing(bool missing = true) { libraryMissing_ = missing; }

    // What sem_GetLarkspurAdjPresetCurInfo copies into the caller's array.
    std::array<link::PresetCursorRecord, link::PresetCursorCount> presetCursors{};

#define HALVORN_COLCTL_FAKE(file, ret, name, params, args) std::optional<ret> name params override;
    HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_FAKE)
#undef HALVORN_COLCTL_FAKE

private:
    std::optional<double> answer(const Call& call);

    std::vector<Call> calls_;
    std::map<QString, double> fixed_;
    std::map<QString, std::deque<double>> queued_;
    std::map<QString, Handler> handlers_;
    std::map<QString, bool> unbound_;
    bool libraryMissing_ = false;
};

} // namespace halvorn::test
