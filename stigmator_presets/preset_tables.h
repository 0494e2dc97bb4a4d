// The two preset programs as data: thistle32 stores stigmator presets, fescue32
// AFC alignment presets, each per accelerating voltage and working distance.
// One preset window and one data window read a profile; everything in which
// the programs differ (tables, captions, the file, the library calls, what a
// Store does after the preset) is a row here, nothing is a copied handler.
#pragma once

#include "link/colctl.h"
#include "link/event_code.h"
#include "stigmator_presets/interpolation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace halvorn::stigmator_presets {

// One accelerating voltage of the table: one line of the preset window, one
// section of the file, one column of the data grid.
struct VoltageRow {
    int16_t volts;
    const char* caption; // its option button
    const char* section; // its section of the file
    const char* header;  // its column heading in the data grid
    bool clickable;      // false: disabled at load, selected only by the instrument's voltage
};

// When a working-distance option may be clicked.
enum class WdSelectable {
    Always,
    Mode2Only, // interpolated in Mode1 (thistle32's 8, 30 and 38 mm)
    Never,     // disabled at load (fescue32's 48 mm)
};

// One working distance of the table: an option of the WD frame, two keys of
// every section, one row of the data grid.
struct WdRow {
    int16_t mm;
    const char* caption; // its option button
    int left;            // the option's place in the WD frame, twips
    int top;
    // The measured working distance, in whole mm, at which Store is allowed
    // for this row; both ends included.
    int16_t storeMin;
    int16_t storeMax;
    WdSelectable selectable;
    const char* header; // its row heading in the data grid, blanks included
};

// What one of the three buttons at the top of the window does.
enum class TopAction { OLWobb, OLReset, StigmaReset, AfcWobb };

struct TopButton {
    const char* name;
    const char* caption;
    int left; // twips; all stand at top 60
    TopAction action;
};

// What a Store does after the instrument has taken the cell's preset.
enum class AfterStore {
    // thistle32: in Mode1 the interpolated working distances of the stored
    // voltage are computed, written and preset, between sem_SetAbsCommMode(0)
    // and sem_SetAbsCommMode(1).
    Interpolate,
    // fescue32: a Store at the copy source cell writes its X and Y into the
    // copy cells of the file and makes the instrument load the file.
    CopyAndLoad,
};

// A cell of the preset table.
struct Cell {
    int wd;      // WD row
    int voltage; // voltage row
    bool operator==(const Cell&) const = default;
};

using Getter = std::optional<int16_t> (link::Colctl::*)();
using Setter = std::optional<int16_t> (link::Colctl::*)(int16_t);
using PositionSetter = std::optional<int16_t> (link::Colctl::*)(uint8_t wdMm, int16_t volts);

// The library calls in which the programs differ.
struct PresetLibrary {
    Getter getX;
    Getter getY;
    Setter setXAbs;
    Setter setYAbs;
    Setter stepX; // +1 or -1
    Setter stepY;
    PositionSetter setPosition; // the cell that the next preset stores into
    Getter preset;              // the instrument stores its present X and Y there
    Getter loadFile;            // CopyAndLoad: the instrument takes the file's presets
};

// The data window's design.
struct DataDesign {
    const char* gridName;
    int clientWidth; // twips
    int clientHeight;
    int gridWidth;
    int gridHeight;
};

struct PresetProfile {
    const char* program;
    const char* windowName;
    const char* caption;
    const char* file; // in the Windows directory
    std::span<const VoltageRow> voltages;
    std::span<const WdRow> wds;
    std::array<TopButton, 3> buttons;
    // The headings above the X and Y columns, and their left edges.
    const char* xHeading;
    int xHeadingLeft;
    const char* yHeading;
    int yHeadingLeft;
    PresetLibrary library;
    link::EventCode eventX;
    link::EventCode eventY;
    bool modeMenu; // Mode1 / Mode2
    AfterStore afterStore;
    // Interpolate: the spans of WD rows that a Store in Mode1 interpolates.
    std::span<const InterpolatedSpan> interpolated;
    // CopyAndLoad: the cell whose Store copies, and the cells it writes, in order.
    std::optional<Cell> copySource;
    std::span<const Cell> copyTargets;
    DataDesign data;
};

// thistle32: "Stigmator Preset 2", stigma.ini.
const PresetProfile& stigmaProfile();
// fescue32: "Afc Alin Preset 3", afcalin.ini.
const PresetProfile& afcProfile();

// The data grid's corner cell: the voltage heading over the WD heading.
inline constexpr char GridCorner[] = "    ACC(kV)\rWD (mm)";

} // namespace halvorn::stigmator_presets
