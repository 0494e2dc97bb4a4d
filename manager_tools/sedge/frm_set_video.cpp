/*
 * Lets the engineer tune the video overlay from sliders and option buttons, which send their
 * commands as soon as a value changes. Form_Load and Reset both fill the controls from the stored
 * settings through showStored, and setting a control runs the same handlers as a user's change, so
 * the overlay follows. Type and input are coupled: optType_Click decides which inputs can be
 * chosen, so the type has to be applied before the stored input. The value labels are more than
 * display, as the colour sample and the OK button read their numbers from them.
 */
#include "frm_set_video.h"

#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace halvorn::sedge {

namespace {

constexpr uint32_t Green = 0x0000FF00;
constexpr uint32_t Black = 0x00000000;

// The type options' indices, which are also the stored TYPE values.
constexpr int Composite = 0;
constexpr int SVideo = 1;
constexpr int Rs170 = 4;

QScrollBar* slider(platform::FormBuilder& form, const char* name, platform::DesignRect rect) {
    QScrollBar* bar = form.scrollBar(name, rect, Qt::Horizontal);
    // Setting the value from code still emits valueChanged when it differs, which showStored
    // relies on.
    bar->setRange(0, 255);
    bar->setPageStep(10);
    bar->setSingleStep(1);
    // Change runs when the value has changed, not while the thumb is dragged.
    bar->setTracking(false);
    return bar;
}

} // namespace

frmSetVideo::frmSetVideo(platform::Profile& profile, platform::MessageBox& messageBox,
                         OverlayDevice& overlay, QWidget& imageWindow)
    : QWidget(&imageWindow, Qt::Tool), profile_(profile), messageBox_(messageBox),
      overlay_(overlay), imageWindow_(imageWindow) {
    platform::setUpForm(*this, "frmSetVideo", QStringLiteral("Video Adjustments"),
                        platform::places::SedgeVideo.width, platform::places::SedgeVideo.height);
    platform::setTitleButtons(*this, Qt::Tool, platform::TitleButtons::CloseOnly);
    // Closing deletes the dialog, so an owner must not keep a plain pointer to it beyond the
    // unloaded signal.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // The connections and option groups below use the control pointers, which are set only here.
    buildControls();
    connect(hsbBrt, &QScrollBar::valueChanged, this, &frmSetVideo::hsbBrt_Change);
    connect(hsbCnt, &QScrollBar::valueChanged, this, &frmSetVideo::hsbCnt_Change);
    for (auto [bar, label] :
         {std::pair{hsbRed, lblRed}, std::pair{hsbGreen, lblGreen}, std::pair{hsbBlue, lblBlue}})
        connect(bar, &QScrollBar::valueChanged, this,
                [this, bar, label] { colour_Change(bar, label); });
    // Each handler is given the TYPE value to send, not the button's position: the third button
    // stands for 4.
    typeGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    typeGroup_->add(optType0, [this] { optType_Click(Composite); });
    typeGroup_->add(optType1, [this] { optType_Click(SVideo); });
    typeGroup_->add(optType4, [this] { optType_Click(Rs170); });
    inputGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    for (int i = 0; i < 3; ++i)
        inputGroup_->add(optInput[size_t(i)], [this, i] { optInput_Click(i + 1); });
    connect(OKButton, &QPushButton::clicked, this, &frmSetVideo::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmSetVideo::CancelButton_Click);
}

frmSetVideo::~frmSetVideo() = default;

void frmSetVideo::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look value{
        .foreColor = Green, .backColor = Black, .border = true, .alignment = Qt::AlignCenter};

    Frame1 = form.frame("Frame1", QStringLiteral("Adjustments"), {120, 120, 2535, 1335});
    platform::FormBuilder adjust = form.inside(*Frame1);
    Label1 = adjust.label("Label1", QStringLiteral("Brightness"), {600, 240, 975, 255});
    Label2 = adjust.label("Label2", QStringLiteral("Contrast"), {650, 750, 855, 255});
    hsbBrt = slider(adjust, "hsbBrt", {120, 480, 1695, 255});
    hsbCnt = slider(adjust, "hsbCnt", {120, 960, 1695, 255});
    lblBrt = adjust.label("lblBrt", QString(), {1920, 480, 495, 255}, value);
    lblCnt = adjust.label("lblCnt", QString(), {1920, 960, 495, 255}, value);

    Frame4 = form.frame("Frame4", QStringLiteral("Key Color"), {120, 1560, 2535, 1575});
    platform::FormBuilder key = form.inside(*Frame4);
    lblColor = key.label("lblColor", QString(), {240, 280, 2175, 135}, {.border = true});
    // Without this the label would not paint the Window colour that colour_Change puts in its
    // palette.
    lblColor->setAutoFillBackground(true);
    Label3 = key.label("Label3", QStringLiteral("R"), {90, 480, 150, 255});
    Label4 = key.label("Label4", QStringLiteral("G"), {90, 840, 150, 255});
    Label5 = key.label("Label5", QStringLiteral("B"), {105, 1200, 135, 255});
    hsbRed = slider(key, "hsbRed", {240, 480, 1575, 255});
    hsbGreen = slider(key, "hsbGreen", {240, 840, 1575, 255});
    hsbBlue = slider(key, "hsbBlue", {240, 1200, 1575, 255});
    lblRed = key.label("lblRed", QString(), {1920, 480, 495, 255}, value);
    lblGreen = key.label("lblGreen", QString(), {1920, 840, 495, 255}, value);
    lblBlue = key.label("lblBlue", QString(), {1920, 1200, 495, 255}, value);

    Frame2 = form.frame("Frame2", QStringLiteral("Input Type"), {120, 3240, 1575, 1455});
    platform::FormBuilder type = form.inside(*Frame2);
    optType0 = type.option("optType(0)", QStringLiteral("Composite"), {120, 360, 1215, 210});
    optType1 = type.option("optType(1)", QStringLiteral("S-Video"), {120, 720, 975, 210});
    optType4 = type.option("optType(4)", QStringLiteral("RS170"), {120, 1080, 855, 210});

    Frame3 = form.frame("Frame3", QStringLiteral("Input"), {1800, 3240, 855, 1455});
    platform::FormBuilder input = form.inside(*Frame3);
    // Input numbers run one ahead of the array: optInput[0] is input 1. The rows fall at 360, 720
    // and 1080 twips, level with the three type options in the frame beside them.
    const std::array<const char*, 3> names{"optInput(1)", "optInput(2)", "optInput(3)"};
    // 480 wide, not the design's 375: the digit beside this platform's wider
    // option mark needs the room, which the frame has.
    for (int i = 0; i < 3; ++i)
        optInput[size_t(i)] =
            input.option(names[size_t(i)], QString::number(i + 1), {240, 360 + 360 * i, 480, 210});

    OKButton = form.button("OKButton", QStringLiteral("OK"), {120, 4920, 1215, 375});
    CancelButton = form.button("CancelButton", QStringLiteral("Reset"), {1440, 4920, 1215, 375});
}

// Builds the same kind of command as the image window, for example "set ov BRIGHTNESS 130". The
// alias is opened by frmImage::InitVideo, which therefore has to run before this dialog is loaded.
void frmSetVideo::send(const char* name, int value) {
    (void)overlay_.sendString(QStringLiteral("set ov %1 %2").arg(QLatin1String(name)).arg(value));
}

void frmSetVideo::place() {
    const QScreen* screen = imageWindow_.screen();
    move(platform::besideAtTop(imageWindow_.frameGeometry(),
                               screen ? screen->availableGeometry() : QRect(),
                               frameGeometry().width()));
}

void frmSetVideo::showStored(const platform::ProfileReader& video) {
    const auto stored = [&](const char* key, int fallback) {
        return video.readInt(VideoSection, QString::fromLatin1(key), fallback);
    };
    // A stored value that no slider can show is taken as its nearest bound,
    // so the slider, its label and the overlay agree.
    const auto show = [&](QScrollBar* bar, QLabel* label, const char* key, int fallback) {
        // A stored 300 becomes 255 and a stored -5 becomes 0.
        const int v = std::clamp(stored(key, fallback), 0, 255);
        bar->setValue(v); // runs Change when the value changes
        // Needed even though Change writes the label too: a new slider already stands at 0, so a
        // stored 0 changes nothing and runs no handler.
        label->setText(QString::number(v));
    };
    // The fallbacks 130 and 170 are also those in frmImage::InitVideo. Change them in both places,
    // or the dialog would show other values than the overlay was started with.
    show(hsbBrt, lblBrt, "BRIGHTNESS", 130);
    show(hsbCnt, lblCnt, "CONTRAST", 170);
    show(hsbRed, lblRed, "COLOR_R", 255);
    show(hsbGreen, lblGreen, "COLOR_G", 0);
    show(hsbBlue, lblBlue, "COLOR_B", 255);
    // Paints the sample once all three labels are filled. With a stored colour of 0, 0, 0 on new
    // sliders no Change would run, and the sample would never be set.
    colour_Change(hsbRed, lblRed);
    const int type = stored("TYPE", 0);
    // A stored value other than 1 or 4 is shown as Composite.
    typeGroup_->select(type == SVideo ? optType1 : type == Rs170 ? optType4 : optType0);
}

void frmSetVideo::selectStoredSource(const platform::ProfileReader& video) {
    // A missing SOURCE reads as 0 and is caught by the range check like a stored 7; both become
    // input 1. The check also keeps source - 1 within the array's 0..2.
    int source = video.readInt(VideoSection, QStringLiteral("SOURCE"), 0);
    if (source < 1 || source > 3)
        source = 1;
    inputGroup_->select(optInput[size_t(source - 1)]);
}

void frmSetVideo::Form_Load() {
    place();
    const platform::ProfileReader video(profile_, VideoFile);
    showStored(video);
    // Comes after showStored because selecting S-Video or RS170 there picks an input of its own;
    // this way the stored one has the last word.
    selectStoredSource(video);
}

void frmSetVideo::hsbBrt_Change() {
    send("BRIGHTNESS", hsbBrt->value());
    // OK stores this text and not the slider's value, so the label has to follow each change.
    lblBrt->setText(QString::number(hsbBrt->value()));
}

void frmSetVideo::hsbCnt_Change() {
    send("CONTRAST", hsbCnt->value());
    lblCnt->setText(QString::number(hsbCnt->value()));
}

// The label is written first, since the sample's colour is put together from the three labels.
// While the first values are loaded a label may still be empty; its number then counts as 0.
void frmSetVideo::colour_Change(QScrollBar* slider, QLabel* label) {
    label->setText(QString::number(slider->value()));
    QPalette palette = lblColor->palette();
    palette.setColor(QPalette::Window, QColor(lblRed->text().toInt(), lblGreen->text().toInt(),
                                              lblBlue->text().toInt()));
    lblColor->setPalette(palette);
}

// Sends the type first; a change of input made below then sends its own SOURCE through
// optInput_Click. Composite leaves the chosen input alone: coming from RS170, input 3 stays
// selected and the other two become available again.
void frmSetVideo::optType_Click(int index) {
    send("TYPE", index);
    switch (index) {
    case Composite:
        for (QRadioButton* input : optInput)
            input->setEnabled(true);
        break;
    case SVideo:
        // Selecting first moves the choice off inputs 2 and 3 before they are disabled. The RS170
        // case does the same with input 3.
        inputGroup_->select(optInput[0]);
        optInput[0]->setEnabled(true);
        optInput[1]->setEnabled(false);
        optInput[2]->setEnabled(false);
        break;
    case Rs170:
        inputGroup_->select(optInput[2]);
        optInput[0]->setEnabled(false);
        optInput[1]->setEnabled(false);
        optInput[2]->setEnabled(true);
        break;
    }
}

void frmSetVideo::optInput_Click(int index) {
    send("SOURCE", index);
}

// Collects the settings and hands them over in one write. The dialog closes afterwards whether or
// not that write succeeded; the message box is shown before it goes.
void frmSetVideo::OKButton_Click() {
    std::vector<platform::ProfileWrite> video;
    const auto write = [&](const char* key, const QString& value) {
        video.push_back({VideoSection, QString::fromLatin1(key), value});
    };
    write("BRIGHTNESS", lblBrt->text());
    write("CONTRAST", lblCnt->text());
    write("COLOR_R", lblRed->text());
    write("COLOR_G", lblGreen->text());
    write("COLOR_B", lblBlue->text());
    // Composite is the remaining case, so 0 is also stored if no type button is checked. SOURCE
    // falls back to 1 in the same way.
    write("TYPE", optType4->isChecked()   ? QStringLiteral("4")
                  : optType1->isChecked() ? QStringLiteral("1")
                                          : QStringLiteral("0"));
    write("SOURCE", optInput[2]->isChecked()   ? QStringLiteral("3")
                    : optInput[1]->isChecked() ? QStringLiteral("2")
                                               : QStringLiteral("1"));
    // The dialog closing is no sign that the settings were kept: say when they
    // were not (a read-only file, or something that is no file in its place).
    if (!profile_.writeStrings(VideoFile, video))
        messageBox_.show(
            platform::writeFailedText(QString::fromStdString(profile_.path(VideoFile).string())),
            QStringLiteral("sedge"), platform::MessageBox::OkOnly, platform::MessageBox::Critical);
    close();
}

void frmSetVideo::closeEvent(QCloseEvent* event) {
    // Emitted while the dialog still exists, so the image window can drop its pointer and clear
    // the menu tick. The title bar's close button also ends here, without storing anything;
    // settings already sent to the overlay stay in effect.
    emit unloaded();
    QWidget::closeEvent(event);
}

// Labelled Reset: it goes back to what is stored now and leaves the dialog open. Sliders that move
// back send their values, so the picture returns to the stored settings as well.
void frmSetVideo::CancelButton_Click() {
    const platform::ProfileReader video(profile_, VideoFile);
    showStored(video);
    // S-Video and RS170 bring their own input through optType_Click, so the stored one is applied
    // again only when the stored TYPE is 0.
    if (video.readInt(VideoSection, QStringLiteral("TYPE"), 0) == Composite)
        selectStoredSource(video);
}

} // namespace halvorn::sedge
