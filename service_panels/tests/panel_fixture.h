// What the window tests of the service program build their windows with.
#pragma once

#include "platform/controls.h"
#include "platform/placement.h"
#include "service_panels/panels.h"
#include "tests/support/fake_colctl.h"
#include "tests/support/recorders.h"
#include "tests/support/status_server.h"
#include "tests/support/window_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace halvorn::service_panels::testing {

// The fake library, the recorders, the open flags and a status service that
// the panels connect to and that sends nothing unless a test says so.
struct PanelFixture : test::WindowFixture {
    OpenFlags flags;

    PanelServices services() { return {WindowFixture::services(), flags}; }

    // A panel by its window name, not yet loaded.
    ServicePanel* create(const QString& name, QAction* toolsItem = nullptr) {
        const PanelServices s = services();
        if (name == u"frmOL")
            return new frmOL(s, toolsItem);
        if (name == u"frmCL")
            return new frmCL(s, toolsItem);
        if (name == u"frmGun")
            return new frmGun(s, toolsItem);
        if (name == u"frmLC")
            return new frmLC(s, toolsItem);
        if (name == u"frmStigma")
            return new frmStigma(s, toolsItem);
        if (name == u"frmFShift")
            return new frmFShift(s, toolsItem);
        if (name == u"frmTone")
            return new frmTone(s, toolsItem);
        if (name == u"frmAFC")
            return new frmAFC(s, toolsItem);
        if (name == u"frmZSensor")
            return new frmZSensor(s, toolsItem);
        return nullptr;
    }

    // Loaded and shown, as the menu window opens it.
    ServicePanel* open(const QString& name) {
        ServicePanel* panel = create(name);
        if (panel) {
            panel->Form_Load();
            panel->show();
        }
        return panel;
    }
};

// Destroys a panel that was never closed; a closed one destroys itself.
using PanelPtr = std::unique_ptr<ServicePanel>;

// Runs the deferred deletions, as the event loop does when a handler has ended.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The text of a box or label by name; "<none>" when the panel has no such control.
inline QString textOf(const QWidget* window, const QString& name) {
    if (auto* box = window->findChild<QLineEdit*>(name))
        return box->text();
    if (auto* label = window->findChild<QLabel*>(name))
        return label->text();
    return QStringLiteral("<none>");
}

inline void sendEvent(ServicePanel& panel, int16_t code, int32_t value) {
    panel.SemProc(value, code);
}

} // namespace halvorn::service_panels::testing
