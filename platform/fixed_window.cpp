#include "platform/fixed_window.h"

#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

namespace halvorn::platform {

void removeMaximizeButton(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}

QWidget* setUpFixedWindow(QMainWindow& window, const char* name, const QString& caption,
                          int clientWidth, int clientHeight) {
    setUpForm(window, name, caption);
    removeMaximizeButton(window);
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    window.setCentralWidget(client);
    setTwipsSize(*client, clientWidth, clientHeight);
    client->setFixedSize(client->size());
    return client;
}

void fixToMenuAndClient(QMainWindow& window) {
    const QWidget* client = window.centralWidget();
    window.setFixedSize(client->width(), client->height() + window.menuBar()->sizeHint().height());
}

void placeAtDesign(QMainWindow& window, int left, int top) {
    makeTopmost(window);
    fixToMenuAndClient(window);
    if (const QScreen* s = window.screen())
        window.move(twipsToPixels(left, s->logicalDotsPerInchX()),
                    twipsToPixels(top, s->logicalDotsPerInchY()));
}

} // namespace halvorn::platform
