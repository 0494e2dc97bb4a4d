// Every window of every program, as the layout tests look at it: built with
// the window fixture, the widest value each box shows put into it, and shown
// to the check once for each mode that shows other controls.
//
//     void textsFit_data() { test::addWindowRows(); }
//     void textsFit() {
//         QFETCH(const test::WindowCase*, window);
//         window->show(fixture, windir, [&](QWidget& w) { faults << test::textsThatDoNotFit(w); });
//         test::expectNoFaults(faults);
#pragma once

#include "tests/support/scratch_windir.h"
#include "tests/support/text_fit.h"
#include "tests/support/window_fixture.h"

#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace halvorn::test {

using Look = std::function<void(QWidget&)>;
using ShowWindow = std::function<void(WindowFixture&, const ScratchWindowsDir&, const Look&)>;

struct WindowCase {
    const char* name;
    ShowWindow show;
    // Pairs of controls the design itself lays over each other.
    QList<DesignOverlap> designOverlaps = {};
};

const std::vector<WindowCase>& everyWindow();

// The rows of a test's table: a column "window", a row per window.
void addWindowRows();

// Fails the running test for the faults, each shown on a line of its own.
void expectNoFaults(const QStringList& faults);

} // namespace halvorn::test

Q_DECLARE_METATYPE(const halvorn::test::WindowCase*)
