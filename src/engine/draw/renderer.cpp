#include "engine/draw/renderer.h"

#include <string>

#include "engine/draw/line2d.h"
#include "engine/draw/rect_fill.h"
#include "engine/text/font.h"

namespace {

void Note(DrawCall* call, Color color, int x1, int y1, int x2, int y2) {
    if (call == nullptr) return;
    call->color = color;
    call->x1 = x1;
    call->y1 = y1;
    call->x2 = x2;
    call->y2 = y2;
}

}  // namespace

Renderer::Renderer(Framebuffer& frame, const Font* textFont)
    : target(frame), font(textFont), view(FrameRect()) {}

void Renderer::SetCamera(const Camera* activeCamera) { camera = activeCamera; }

void Renderer::SetRecorder(DrawRecorder* drawRecorder) { recorder = drawRecorder; }

void Renderer::SetAccepting(bool accept) { accepting = accept; }

DrawCall* Renderer::Record(DrawCall::Kind kind) {
    if (recorder == nullptr) return nullptr;
    DrawCall& call = recorder->calls.emplace_back();
    call.kind = kind;
    call.size = drawSize;
    call.ghost = ghost;
    return &call;
}

void Renderer::EndOperation() {
    drawSize = 1.0f;
    ghost = false;
}

RasterTarget Renderer::Target2D() const {
    return {target.color.data(), target.depth.data(), target.width, view.Intersect(FrameRect()),
            false};
}

void Renderer::ResetDepthIn(const PixelRect& area) {
    RasterTarget whole = Target2D();
    whole.clip = FrameRect();
    depthWritten.Take(area, [&whole](const PixelRect& part) { ResetDepth(whole, part); });
}

void Renderer::ClearView() {
    if (!accepting) return;
    Record(DrawCall::Kind::ClearView);
    // A clear resets the view whatever effect was asked for.
    FillRect2D(Target2D(), view, Color{}.Packed(), false);
    ResetDepthIn(view);
    EndOperation();
}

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
    Note(Record(DrawCall::Kind::FillView), color, view.left, view.top, view.right, view.bottom);
    FillRect2D(Target2D(), view, color.Packed(), ghost);
    EndOperation();
}

void Renderer::BeginScene() {
    if (!accepting) return;
    Record(DrawCall::Kind::BeginScene);
    ResetDepthIn(FrameRect());
    inScene = true;
}

void Renderer::EndScene() {
    if (!accepting) return;
    Record(DrawCall::Kind::EndScene);
    inScene = false;
}

void Renderer::DrawLine(Color color, int x1, int y1, int x2, int y2) {
    if (!accepting) return;
    Note(Record(DrawCall::Kind::Line), color, x1, y1, x2, y2);
    DrawLine2D(Target2D(), x1, y1, x2, y2, color.Packed(), ghost);
    EndOperation();
}

void Renderer::FillRect(Color color, int left, int top, int right, int bottom) {
    if (!accepting) return;
    Note(Record(DrawCall::Kind::FillRect), color, left, top, right, bottom);
    FillRect2D(Target2D(), {left, top, right, bottom}, color.Packed(), ghost);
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

void Renderer::DrawText(int left, int top, std::string_view text, Color color) {
    if (!accepting) return;
    RecordText(left, top, text, color);
    if (CanUseFont()) font->Draw(target, left, top, text, color);
    EndOperation();
}

void Renderer::DrawTextPanel(const TextPanel& panel, std::span<const std::string_view> lines,
                             TextPanelCache& cache) {
    if (!accepting) return;
    const PixelRect& rect = panel.rect;
    SetGhost();
    if (!caching || !CanUseFont()) {
        FillRect(panel.background, rect.left, rect.top, rect.right, rect.bottom);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            DrawText(panel.textLeft, panel.LineTop(i), lines[i], panel.textColour);
        }
        return;
    }
    Note(Record(DrawCall::Kind::FillRect), panel.background, rect.left, rect.top, rect.right, rect.bottom);
    EndOperation();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        RecordText(panel.textLeft, panel.LineTop(i), lines[i], panel.textColour);
    }
    ComposeTextPanel(target, panel, rect.Intersect(Target2D().clip), cache.LinesFor(*font, lines),
                     cache.Tables());
}

void Renderer::SetDrawSize(float size) {
    if (!accepting) return;
    drawSize = size;
    Record(DrawCall::Kind::DrawSize);
}

void Renderer::SetGhost() {
    if (!accepting) return;
    ghost = true;
    Record(DrawCall::Kind::Ghost);
}
