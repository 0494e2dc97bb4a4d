/*
 * Builds a window's frame in two steps that must run in this order: setUpFixedWindow creates the
 * central client area and fixes its size in pixels, and placeAtDesign later derives the whole
 * window's size from that client area and the finished menu bar.
 */
#include "stigmator_presets/fixed_window.h"

#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

namespace halvorn::stigmator_presets {

QWidget* setUpFixedWindow(QMainWindow& window, const char* name, const QString& caption,
                          int clientWidth, int clientHeight) {
    platform::setUpForm(window, name, caption);
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    window.setCentralWidget(client);
    platform::setTwipsSize(*client, clientWidth, clientHeight);
    client->setFixedSize(client->size());
    return client;
}

void placeAtDesign(QMainWindow& window, int left, int top) {
    platform::makeTopmost(window);
    const QWidget* client = window.centralWidget();
    // The client area is already in pixels, so only the menu bar's height is added; its hint
    // depends on the menus it holds by now.
    window.setFixedSize(client->width(), client->height() + window.menuBar()->sizeHint().height());
    // A window without a screen keeps its new size but is not moved.
    if (const QScreen* s = window.screen())
        window.move(platform::twipsToPixels(left, s->logicalDotsPerInchX()),
                    platform::twipsToPixels(top, s->logicalDotsPerInchY()));
}

} // namespace halvorn::stigmator_presets
