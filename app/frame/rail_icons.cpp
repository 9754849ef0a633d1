/*
 * Draws each icon of the rail and of its More menu into a draw list, around a centre point and in
 * one colour, so any icon can be passed as a RailIcon. Two helpers build most of them: frame draws
 * a rounded rectangle centred on the point, and ringWithDot draws a circle with a filled dot at
 * its middle. The day, more and settings icons differ only in ring, dot and line sizes. The menu
 * icons share the 1.5 line width of kMenuLine.
 */
#include "app/frame/rail_icons.h"

#include <initializer_list>

namespace railicons {
namespace {

constexpr float kMenuLine = 1.5f;

ImVec2 offset(ImVec2 c, float dx, float dy) { return ImVec2(c.x + dx, c.y + dy); }

// A rounded rectangle of w by h around c.
void frame(ImDrawList& draw, ImVec2 c, float w, float h, float rounding, ImU32 colour, float thickness) {
    // The corners sit half the size away from the centre on each side: week's 18 by 14 frame spans
    // c.x-9 to c.x+9 and c.y-7 to c.y+7.
    draw.AddRect(offset(c, -w / 2, -h / 2), offset(c, w / 2, h / 2), colour, rounding, 0, thickness);
}

void ringWithDot(ImDrawList& draw, ImVec2 c, float ring, float dot, float thickness, ImU32 colour) {
    draw.AddCircle(c, ring, colour, 0, thickness);
    draw.AddCircleFilled(c, dot, colour);
}

}  // namespace

void day(ImDrawList& draw, ImVec2 c, ImU32 colour) { ringWithDot(draw, c, 9, 3, 2, colour); }

void week(ImDrawList& draw, ImVec2 c, ImU32 colour) {
    constexpr float kW = 18, kH = 14;
    frame(draw, c, kW, kH, 2, colour, 1.5f);
    for (float dx : {-3.f, 3.f}) draw.AddLine(offset(c, dx, -kH / 2), offset(c, dx, kH / 2), colour, 1);
}

void month(ImDrawList& draw, ImVec2 c, ImU32 colour) {
    frame(draw, c, 18, 15, 2, colour, 1.5f);
    // The dots form two rows, 2.5 above and 2.5 below the centre: three dots on top and two below,
    // each 1.4 in radius.
    const ImVec2 dots[] = {{-5.5f, -2.5f}, {-1, -2.5f}, {3.5f, -2.5f}, {-3.3f, 2.5f}, {1.2f, 2.5f}};
    for (const ImVec2& d : dots) draw.AddCircleFilled(offset(c, d.x, d.y), 1.4f, colour);
}

void more(ImDrawList& draw, ImVec2 c, ImU32 colour) { ringWithDot(draw, c, 10, 3.5f, 2, colour); }

void templates(ImDrawList& draw, ImVec2 c, ImU32 colour) { frame(draw, c, 14, 14, 3, colour, kMenuLine); }

void finance(ImDrawList& draw, ImVec2 c, ImU32 colour) { draw.AddCircle(c, 6.5f, colour, 0, kMenuLine); }

void time(ImDrawList& draw, ImVec2 c, ImU32 colour) {
    draw.AddCircle(c, 7, colour, 0, kMenuLine);
    draw.AddLine(c, offset(c, 0, -4.5f), colour, kMenuLine);
    draw.AddLine(c, offset(c, 4, 2), colour, kMenuLine);
}

void profiles(ImDrawList& draw, ImVec2 c, ImU32 colour) {
    draw.AddCircle(offset(c, 0, -3.5f), 4, colour, 0, kMenuLine);
    // The arc is centred 6.5 below the icon centre with radius 6. Its angles lie between pi and
    // 2pi, which is the upper half because y grows downward, so it draws a curve over the top
    // under the head circle.
    draw.PathArcTo(offset(c, 0, 6.5f), 6, 3.39292f, 6.03186f, 12);
    // Flag 0 leaves the arc path open, so no line joins its two ends.
    draw.PathStroke(colour, 0, kMenuLine);
}

void settings(ImDrawList& draw, ImVec2 c, ImU32 colour) { ringWithDot(draw, c, 6, 2, kMenuLine, colour); }

}  // namespace railicons
