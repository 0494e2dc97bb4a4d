#include "step_texts.h"

#include <QStringList>
#include <array>

namespace halvorn::larkspur4 {

namespace {

struct StepText {
    const char* english;
    // The lines of the Japanese text, the empty line included.
    std::initializer_list<const char*> japanese;
};

const std::array<StepText, StepCount> Texts = {{
    {"Offset current adjustment of range resistance.(with ammeter)",
     {"SCAN DRIVE B.のオフセット電流調整", "", "1.CF1を抜く", "2.HOR SCAN DRIVE B. F1 ≒ 0A",
      "3.VERT SCAN DRIVE B. F4 ≒ 0A"}},
    {"HOR gain adjustment of range resistance.(with ammeter)",
     {"レンジ抵抗のHORゲイン調整", "", "1.CF1にDC1.2Vを入力（治具）", "2.SCAN DRIVE B. F1 ≒",
      "   x1      250mA", "   x10     25.0mA", "   x100    2.50mA", "   x1000   0.25mA"}},
    {"VERT gain adjustment of range resistance.(with ammeter)",
     {"レンジ抵抗のVERTゲイン調整", "", "1.CF1にDC1.2Vを入力（治具）", "2.SCAN DRIVE B. F4 ≒",
      "   x1      250mA", "   x10     25.0mA", "   x100    2.50mA", "   x1000   0.25mA"}},
    {"HOR gain adjustment of photo2 speed.(with image)",
     {"PHOTO2のHOR MAG調整（画像）", "", "1.x1000 画像にて調整（HOR）"}},
    {"HOR offset adjustment of photo2 speed.(with oscilloscope)",
     {"PHOTO2のHORオフセット調整（波形）", "", "1.SCAN GEN B. TP10（オシロスコープ）",
      "2.波形中心を0Vに調整"}},
    {"VERT gain adjustment of range resistance.(with image)",
     {"CROSS調整（画像）", "", "1.SCAN GEN B. S2をCROSS", "2.HOR画像をVERT GAINにて調整"}},
    {"VERT gain adjustment of photo2.(with image)",
     {"PHOTO2のVERT MAG調整（画像）", "", "1.x1000 画像にて調整（VERT）", "",
      "求めたいDATA値 = 現在のDATA値×現在の寸法÷求めたい寸法"}},
    {"VERT offset adjustment of photo2 speed.(with oscilloscope)",
     {"PHOTO2のVERTオフセット調整（波形）", "", "1.SCAN GEN B. TP9（オシロスコープ）",
      "2.SCAN GEN B. S1-3をON", "3.0Vに調整"}},
    {"HOR gain and offset adjustment of photo1 speed.(with image)",
     {"PHOTO1のHOR MAG POSI調整（画像）", "", "1.x1000画像にてPHOTO2を基準に調整"}},
    {"HOR gain and offset adjustment of slow3 speed.(with image)",
     {"SCAN3,2,1 MAG POSI 調整（画像）", "", "PHOTO2を基準に調整",
      "1.SCAN3 HOR（x1,x10レンジ）のMAG POSIを調整",
      "2.SCAN2 HOR（x1～x1000レンジ）のMAG POSIを調整", "        VERT（x10レンジ）のPOSIを調整",
      "3.SCAN1 HOR（x1～x1000レンジ）のMAG POSIを調整", "        VERT（x10レンジ）のPOSIを調整", "",
      "SRT装着時：", "SRTﾁｪｯｸﾎﾞｯｸｽをﾁｪｯｸしSTEP11で", "PHOTO2 x1レンジの倍率調整を行う。",
      "その後 STEP10に戻り x1レンジの調整を行う。"}},
    {"Mag adjustment of x1 range photo2 speed.(with image)",
     {"PHOTO2の x1レンジ MAG調整（画像）", "", "(SRT装着時の x1レンジ 倍率微調整）"}},
}};

// The Japanese system font of both Windows folders, and what stands for it here.
const char* const MsGothicNt = "c:\\winnt\\fonts\\msgothic.ttc";
const char* const MsGothic = "c:\\windows\\fonts\\msgothic.ttc";
const char* const CjkFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

} // namespace

QString stepText(int16_t step, bool japanese) {
    if (step < 0 || step >= StepCount)
        return {};
    const StepText& text = Texts[static_cast<size_t>(step)];
    if (!japanese)
        return QString::fromUtf8(text.english);
    QString joined;
    for (const char* line : text.japanese)
        joined += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return joined;
}

QString japaneseFontWindowsPath(int platformId) {
    return QString::fromLatin1(platformId == 2 ? MsGothicNt : MsGothic);
}

QString localFontFile(const QString& windowsPath) {
    for (const char* known : {MsGothicNt, MsGothic})
        if (windowsPath.compare(QString::fromLatin1(known), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(CjkFontFile);
    return {};
}

QString japaneseFontFile() {
    return localFontFile(japaneseFontWindowsPath(ThisPlatformId));
}

QFont instructionFont(bool japanese) {
    QFont font;
    // Families of Debian's font packages standing for the design's faces.
    // The Japanese texts take their Latin letters and digits from a fixed-pitch
    // Latin face, whose full stop reads as one at 8 points ("DC1.2V", not
    // "DC1,2V"), and the rest from the Japanese face; both of fixed pitch, so
    // that the columns of blanks still line up.
    if (japanese)
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("IPAGothic"),
                          QStringLiteral("Droid Sans Fallback")});
    else
        font.setFamilies(
            {QStringLiteral("Century"), QStringLiteral("C059"), QStringLiteral("DejaVu Serif")});
    font.setPointSize(8);
    return font;
}

} // namespace halvorn::larkspur4
