/*
 * Turns 2D and text calls into pixels, log entries and signature folds, and keeps the view, effect
 * and depth state that 3D drawing shares. A painting call works out its reach, folds it and stops
 * there when only signing; otherwise it is recorded and painted once for each draw area it meets.
 * The one-shot ghost and size are dropped last, because folding, recording and painting all read
 * them. A scene's depth reset is queued at its start and done when depth is next needed, or at its
 * end.
 */
#include "engine/draw/renderer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/text/font.h"
#include "engine/draw/line2d.h"
#include "engine/draw/rect_fill.h"

namespace {

// Accepts null so that callers can pass Record's result straight in, whether or not the call is
// being logged.
void Note(DrawCall* call, Color color, int x1, int y1, int x2, int y2) {
    if (call == nullptr) return;
    call->color = color;
    call->x1 = x1;
    call->y1 = y1;
    call->x2 = x2;
    call->y2 = y2;
}

int Kind(DrawCall::Kind kind) { return static_cast<int>(kind); }

// Both end pixels; worked out in 64 bits so that no pair of ends overflows.
PixelRect LineBox(long long x1, long long y1, long long x2, long long y2) {
    const auto held = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
    // Right and bottom are exclusive, hence the + 1: a line from (5, 9) to (2, 9) gives {2, 9, 6,
    // 10}.
    return {held(std::min(x1, x2)), held(std::min(y1, y2)), held(std::max(x1, x2) + 1), held(std::max(y1, y2) + 1)};
}

// Every pixel of a strip's segments, a strip of at least one point.
PixelRect StripBox(int left, std::span<const std::int32_t> rows) {
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    return LineBox(left, *low, left + static_cast<long long>(rows.size()) - 1, *high);
}

}  // namespace

// The frame and font are borrowed and must outlive their use here. FrameRect reads target, so
// target has to stay declared before view in the class.
Renderer::Renderer(Framebuffer& frame, const Font* textFont)
    : target(frame), font(textFont), view(FrameRect()) {}

void Renderer::SetCamera(const Camera* activeCamera) { camera = activeCamera; }

void Renderer::SetRecorder(DrawRecorder* drawRecorder) { recorder = drawRecorder; }

void Renderer::SetAccepting(bool accept) { accepting = accept; }

// The rectangles are copied, since SetDrawArea passes a span over its caller's single rectangle.
// An empty list makes InEachArea paint nothing.
void Renderer::SetDrawAreas(std::span<const PixelRect> areas) { drawAreas.assign(areas.begin(), areas.end()); }

// The 3D calls ask before they project anything.
bool Renderer::MeetsAnArea(const PixelRect& reach) const {
    return std::any_of(drawAreas.begin(), drawAreas.end(), [&reach](const PixelRect& area) {
        return !area.Intersect(reach).IsEmpty();
    });
}

// Starting a signature discards the last frame's panel plan. Ending one folds the covered panel
// changes first, while the old signature is still set to receive them.
void Renderer::SetSignature(FrameSignature* frameSignature, bool drawToo) {
    if (frameSignature != nullptr) {
        ++framesSigned;
        panelPlan = {};
    } else if (signature != nullptr) {
        FoldCoveredPanelChanges();
    }
    signature = frameSignature;
    signDrawsToo = drawToo;
}

// The entry takes the size and ghost in force now, so this must run before EndOperation.
DrawCall* Renderer::Record(DrawCall::Kind kind) {
    if (recorder == nullptr || SigningOnly()) return nullptr;
    DrawCall& call = recorder->calls.emplace_back();
    call.kind = kind;
    call.size = drawSize;
    call.ghost = ghost;
    return &call;
}

// The effects in force belong to the call, and so does where it lands.
void Renderer::Fold(const PixelRect& reach, CallHash call) {
    // Any later call that reaches the kept panel's fill marks it covered, which the end of signing
    // acts on.
    if (panelPlan.keeping && !reach.Intersect(panelPlan.fill).IsEmpty()) panelPlan.covered = true;
    signature->Add(reach, call.Add(reach).Add(std::uint64_t{ghost}).Add(drawSize).Value());
}

// When only signing, the effects are used up here just as drawing would use them up; otherwise
// they would leak into the next call's hash.
bool Renderer::Signed(const PixelRect& reach, CallHash call) {
    if (signature == nullptr) return false;
    Fold(reach, call);
    if (signDrawsToo) return false;
    EndOperation();
    return true;
}

void Renderer::EndOperation() {
    drawSize = 1.0f;
    ghost = false;
}

// The clip follows drawArea, so painting code asks for this inside InEachArea, once per area,
// instead of keeping one target for them all.
RasterTarget Renderer::Target2D() const {
    return {target.color.data(), target.depth.data(), target.width, view.Intersect(Limit()), false};
}

RasterTarget Renderer::DepthPlane() const {
    RasterTarget whole = Target2D();
    // Depth waiting to be reset may lie outside the current view or draw area, so neither may clip
    // it.
    whole.clip = FrameRect();
    return whole;
}

void Renderer::ResetDepthIn(const PixelRect& area) {
    const RasterTarget whole = DepthPlane();
    depthWritten.Take(area, [&whole](const PixelRect& part) { ResetDepth(whole, part); });
}

// The whole queue is emptied, including what laidOver shields, so the caller must then write every
// depth in that part itself.
void Renderer::SettleDepth(const PixelRect& laidOver) {
    const RasterTarget whole = DepthPlane();
    for (const PixelRect& part : depthToReset) {
        EachPartOutside(part, laidOver, [&whole](const PixelRect& outside) { ResetDepth(whole, outside); });
    }
    depthToReset.clear();
}

void Renderer::ClearView() {
    if (!accepting) return;
    if (Signed(ViewInFrame(), CallHash(Kind(DrawCall::Kind::ClearView)))) return;
    Record(DrawCall::Kind::ClearView);
    // A clear resets the view whatever effect was asked for.
    InEachArea(ViewInFrame(), [this] {
        FillRect2D(Target2D(), view, Color{}.Packed(), false);
        ResetDepthIn(view.Intersect(Limit()));
    });
    EndOperation();
}

// The rectangle is stored as given and cut to the frame when used. Nothing is folded here: the
// clipped reach or clip in later calls' hashes carries the view. Pending effects stay in force.
void Renderer::SetViewRect(int left, int top, int right, int bottom) {
    if (!accepting) return;
    Note(Record(DrawCall::Kind::SetViewRect), Color{}, left, top, right, bottom);
    view = {left, top, right, bottom};
}

void Renderer::ResetViewRect() {
    if (!accepting) return;
    Record(DrawCall::Kind::ResetViewRect);
    view = FrameRect();
}

void Renderer::FillView(Color color) {
    if (!accepting) return;
    if (Signed(ViewInFrame(), CallHash(Kind(DrawCall::Kind::FillView)).Add(color.Packed()))) return;
    Note(Record(DrawCall::Kind::FillView), color, view.left, view.top, view.right, view.bottom);
    InEachArea(ViewInFrame(), [this, color] { FillRect2D(Target2D(), view, color.Packed(), ghost); });
    EndOperation();
}

// Depth is reset only where this drawing may draw: elsewhere it waits until drawing comes there.
void Renderer::BeginScene() {
    if (!accepting) return;
    Record(DrawCall::Kind::BeginScene);
    if (!SigningOnly()) {
        // Resets still queued from before are done first, so the queue then holds only this
        // scene's parts.
        SettleDepth();
        InEachArea(FrameRect(), [this] {
            depthWritten.Take(Limit(), [this](const PixelRect& part) { depthToReset.push_back(part); });
        });
        // Kept so that DrawStillQuads can tell whether it draws in the same areas whose depth was
        // reset here.
        sceneAreas = drawAreas;
        depthUntouched = true;
    }
    // Set even when only signing, because the 3D calls hash whether they are depth-tested.
    inScene = true;
}

void Renderer::EndScene() {
    if (!accepting) return;
    Record(DrawCall::Kind::EndScene);
    // Parts of the scene where no 3D drawing came still have their reset waiting; it is done here.
    SettleDepth();
    inScene = false;
    depthUntouched = false;
}

void Renderer::DrawLine(Color color, int x1, int y1, int x2, int y2) {
    if (!accepting) return;
    // The ends are hashed as well as the reach: (0, 0) to (9, 9) and (0, 9) to (9, 0) share the
    // box {0, 0, 10, 10} but paint different pixels.
    const CallHash call = CallHash(Kind(DrawCall::Kind::Line)).Add(color.Packed()).Add(PixelRect{x1, y1, x2, y2});
    const PixelRect reach = LineBox(x1, y1, x2, y2).Intersect(ViewInFrame());
    if (Signed(reach, call)) return;
    Note(Record(DrawCall::Kind::Line), color, x1, y1, x2, y2);
    InEachArea(reach, [&] { DrawLine2D(Target2D(), x1, y1, x2, y2, color.Packed(), ghost); });
    EndOperation();
}

// Signed a column of tiles at a time: where a scrolling curve's points stay put, so do those
// tiles' hashes. Drawn only in the draw areas that its bound meets.
void Renderer::DrawLineStrip(Color color, int left, std::span<const std::int32_t> rows) {
    // Fewer than two points make no segment, so pending effects are left for the next operation.
    if (!accepting || rows.size() < 2) return;
    if (signature != nullptr) {
        SignLineStrip(color, left, rows);
        if (!signDrawsToo) {
            EndOperation();
            return;
        }
    }
    // Saved because EndOperation clears ghost before the strip is painted below.
    const bool firstGhost = ghost;
    if (recorder != nullptr) {
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            const int x = left + static_cast<int>(i);
            Note(Record(DrawCall::Kind::Line), color, x, rows[i], x + 1, rows[i + 1]);
            // Ends the effects after each entry, so only the first segment is logged with them, as
            // separate DrawLine calls would be.
            EndOperation();
        }
    }
    EndOperation();
    InEachArea(StripBox(left, rows).Intersect(ViewInFrame()),
               [&] { DrawStrip2D(Target2D(), left, rows, color.Packed(), firstGhost); });
}

// A strip is signed a column of tiles at a time: the segments with a pixel in the column are
// hashed together and folded into the column's tiles between their highest and lowest rows,
// which, the segments sharing their ends, they reach without a gap. What every column shares
// is hashed once; the effects in force belong to the first segment only, as they do when it
// is drawn.
void Renderer::SignLineStrip(Color color, int left, std::span<const std::int32_t> rows) {
    const PixelRect clip = ViewInFrame();
    if (clip.IsEmpty()) return;
    // Segment i paints columns left + i and left + i + 1.
    const auto segments = static_cast<long long>(rows.size()) - 1;
    const long long fromLeft = static_cast<long long>(clip.left) - left;
    // One segment before the clip still paints its first column: with left -5 and clip.left 0,
    // first is 4, whose segment covers columns -1 and 0. A strip wholly to one side leaves first
    // >= end.
    const long long first = std::clamp(fromLeft - 1, 0LL, segments);
    const long long end = std::clamp(fromLeft + clip.right - clip.left, 0LL, segments);
    if (first >= end) return;
    const CallHash shared = CallHash(Kind(DrawCall::Kind::Line)).Add(color.Packed()).Add(clip);
    constexpr long long kTile = FrameSignature::kTile;
    const long long lastColumn = std::min<long long>(left + end, clip.right - 1);
    // The start is never negative, as the clip lies in the frame, so the division rounds down to a
    // tile edge.
    for (long long tileLeft = std::max<long long>(left + first, clip.left) / kTile * kTile; tileLeft <= lastColumn;
         tileLeft += kTile) {
        const long long columnLeft = std::max<long long>(tileLeft, clip.left);
        const long long columnRight = std::min(tileLeft + kTile - 1, lastColumn);
        // Were kTile 16 and left 0, a long strip's tile at 16 would take segments 15 to 31, and so
        // points 15 to 32: 31 - 15 + 2 = 18 of them.
        const long long from = std::max(columnLeft - 1 - left, first);  // the segments
        const long long to = std::min(columnRight - left, end - 1);
        const auto points = rows.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 2));
        const auto [low, high] = std::minmax_element(points.begin(), points.end());
        const int top = std::max(*low, clip.top);
        const int bottom = std::min(*high, clip.bottom - 1);
        // Here the curve passes wholly above or below the clip: rows -8 to -3 with clip.top 0 give
        // top 0 and bottom -3.
        if (top > bottom) continue;
        CallHash column = shared;
        // The casts through 32 bits stop a negative column or row from spreading its sign over the
        // other half of the word.
        column.Add((std::uint64_t{static_cast<std::uint32_t>(left + from)} << 32) | points.size());
        for (std::size_t k = 0; k + 1 < points.size(); k += 2) {
            column.Add((std::uint64_t{static_cast<std::uint32_t>(points[k])} << 32) | static_cast<std::uint32_t>(points[k + 1]));
        }
        // Points go in two to a word, so an odd count leaves one over: three points make one pair
        // and this single.
        if (points.size() % 2 != 0) column.Add(static_cast<std::uint32_t>(points.back()));
        if (from == 0) column.Add(std::uint64_t{ghost}).Add(drawSize);
        signature->Add({static_cast<int>(columnLeft), top, static_cast<int>(columnRight) + 1, bottom + 1}, column.Value());
    }
}

void Renderer::FillRect(Color color, int left, int top, int right, int bottom) {
    if (!accepting) return;
    const PixelRect rect{left, top, right, bottom};
    const PixelRect reach = rect.Intersect(ViewInFrame());
    if (Signed(reach, CallHash(Kind(DrawCall::Kind::FillRect)).Add(color.Packed()).Add(rect))) return;
    Note(Record(DrawCall::Kind::FillRect), color, left, top, right, bottom);
    InEachArea(reach, [&] { FillRect2D(Target2D(), rect, color.Packed(), ghost); });
    EndOperation();
}

// The font paints straight into the framebuffer, so neither the view rectangle nor the
// ghost effect applies to text.
void Renderer::RecordText(int left, int top, std::string_view text, Color color) {
    if (DrawCall* call = Record(DrawCall::Kind::Text)) {
        Note(call, color, left, top, left, top);
        call->text = std::string(text);
    }
}

bool Renderer::CanUseFont() const { return font != nullptr && font->IsLoaded(); }

// The position is hashed too, since text cut off by the frame's edge can have the same reach from
// different places.
CallHash Renderer::TextCall(int left, int top, std::string_view text, Color color) const {
    return CallHash(Kind(DrawCall::Kind::Text)).Add(font).Add(PixelRect{left, top, 0, 0}).Add(text).Add(color.Packed());
}

PixelRect Renderer::TextReach(int left, int top, std::string_view text) const {
    // Text is cut to the frame, not the view. Without a loaded font the reach is empty, yet
    // DrawText still records the call and uses up the effects.
    return CanUseFont() ? font->Reach(left, top, text.size()).Intersect(FrameRect()) : PixelRect{};
}

void Renderer::DrawText(int left, int top, std::string_view text, Color color) {
    if (!accepting) return;
    const PixelRect reach = TextReach(left, top, text);
    if (Signed(reach, TextCall(left, top, text, color))) return;
    RecordText(left, top, text, color);
    if (CanUseFont()) InEachArea(reach, [&] { font->Draw(target, Limit(), left, top, text, color); });
    EndOperation();
}

void Renderer::RecordPanel(const TextPanel& panel, std::span<const std::string_view> lines) {
    const PixelRect& rect = panel.rect;
    Note(Record(DrawCall::Kind::FillRect), panel.background, rect.left, rect.top, rect.right, rect.bottom);
    // The background entry takes the pending effects; ending them here keeps them off the lines'
    // entries.
    EndOperation();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        RecordText(panel.textLeft, panel.LineTop(i), lines[i], panel.textColour);
    }
}

void Renderer::SetDrawSize(float size) {
    if (!accepting) return;
    // Set before Record so that the entry shows the new size. Any value is accepted here; the 3D
    // calls test it when they use it.
    drawSize = size;
    Record(DrawCall::Kind::DrawSize);
}

void Renderer::SetGhost() {
    if (!accepting) return;
    // Holds until the next EndOperation, and is folded with the operation it affects, not on its
    // own.
    ghost = true;
    Record(DrawCall::Kind::Ghost);
}
