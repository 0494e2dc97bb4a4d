/*
 * Runs the start window's wait to its end and, only on Ready, makes, loads and returns the image
 * window; any other outcome returns null.
 */
#include "frm_image.h"
#include "frm_start.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {QStringLiteral("sedge")},
                            [](const link::WindowServices& services) -> std::unique_ptr<QWidget> {
                                // The start window unloads as the image window opens.
                                sedge::frmStart start(services);
                                if (start.Form_Load() != sedge::frmStart::Outcome::Ready)
                                    return nullptr;
                                // `start` is a local, so it is destroyed only after the image
                                // window has loaded.
                                auto image = std::make_unique<sedge::frmImage>(services);
                                image->Form_Load();
                                return image;
                            });
}
