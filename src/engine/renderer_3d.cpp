#include <cmath>

#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/view_triangle.h"

namespace {

// The image's corners in the order top-left, top-right, bottom-left, bottom-right.
struct ImageCorners {
    ViewVertex corner[4];
};

ImageCorners MapImage(const Image& image, const Vector3 (&view)[4]) {
    const float width = static_cast<float>(image.Width());
    const float height = static_cast<float>(image.Height());
    return {{{view[0], 0.0f, 0.0f},
             {view[1], width, 0.0f},
             {view[2], 0.0f, height},
             {view[3], width, height}}};
}

// Triangles (p0, p1, p2) and (p2, p1, p3): both clockwise when the image is seen unmirrored.
// Returns a rectangle holding every pixel that may have changed.
PixelRect DrawCorners(const RasterTarget& target, const Camera& camera, const ImageCorners& quad,
                      const Paint& paint, Facing facing) {
    const ViewVertex* c = quad.corner;
    const PixelRect first = DrawViewTriangle(target, camera, c[0], c[1], c[2], paint, facing);
    return first.Bound(DrawViewTriangle(target, camera, c[2], c[1], c[3], paint, facing));
}

bool IsUsableSize(float size) { return std::isfinite(size) && size > 0.0f; }

}  // namespace

RasterTarget Renderer::Target3D() const {
    RasterTarget raster = Target2D();
    raster.clip = raster.clip.Intersect(camera->Viewport());
    raster.depthTested = inScene;
    return raster;
}

void Renderer::NoteDepthWrites(const PixelRect& touched) {
    if (inScene) depthWritten = depthWritten.Bound(touched);
}

Paint Renderer::ImagePaint(const Image& image) const {
    Paint paint;
    paint.texels = image.Texels();
    paint.width = image.Width();
    paint.height = image.Height();
    paint.alphaBlended = image.HasAlpha();
    paint.ghost = ghost;
    return paint;
}

void Renderer::DrawQuad(const Image& image, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    if (!accepting) return;
    if (DrawCall* call = Record(DrawCall::Kind::Quad)) {
        call->image = &image;
        call->points[0] = p0;
        call->points[1] = p1;
        call->points[2] = p2;
        call->points[3] = p3;
    }
    if (camera != nullptr) {
        const Vector3 corners[4] = {camera->ToView(p0), camera->ToView(p1), camera->ToView(p2),
                                    camera->ToView(p3)};
        NoteDepthWrites(DrawCorners(Target3D(), *camera, MapImage(image, corners),
                                    ImagePaint(image), Facing::Clockwise));
    }
    EndOperation();
}

// The strip lies across the plane through the eye and the line, which is as square-on to
// the viewer as a strip along the line can be. A line through the eye is seen end-on and
// leaves nothing to draw.
void Renderer::DrawLine3D(Color color, Vector3 a, Vector3 b) {
    if (!accepting) return;
    if (DrawCall* call = Record(DrawCall::Kind::Line3D)) {
        call->color = color;
        call->points[0] = a;
        call->points[1] = b;
    }
    if (camera != nullptr && a != b && IsUsableSize(drawSize)) {
        const Vector3 viewA = camera->ToView(a);
        const Vector3 viewB = camera->ToView(b);
        const Vector3 side = Cross(viewB - viewA, viewA).Normalized() * drawSize;
        if (side != Vector3()) {
            Paint paint;
            paint.colour = color.Packed();
            paint.ghost = ghost;
            const ImageCorners strip{
                {{viewA - side}, {viewA + side}, {viewB - side}, {viewB + side}}};
            NoteDepthWrites(DrawCorners(Target3D(), *camera, strip, paint, Facing::Both));
        }
    }
    EndOperation();
}

void Renderer::DrawImageAt(const Image& image, Vector3 position) {
    if (!accepting) return;
    if (DrawCall* call = Record(DrawCall::Kind::ImageAt)) {
        call->image = &image;
        call->points[0] = position;
    }
    if (camera != nullptr && IsUsableSize(drawSize)) {
        const Vector3 centre = camera->ToView(position);
        const float half = drawSize * 0.5f;
        const Vector3 corners[4] = {
            centre + Vector3(-half, half, 0.0f), centre + Vector3(half, half, 0.0f),
            centre + Vector3(-half, -half, 0.0f), centre + Vector3(half, -half, 0.0f)};
        NoteDepthWrites(DrawCorners(Target3D(), *camera, MapImage(image, corners),
                                    ImagePaint(image), Facing::Both));
    }
    EndOperation();
}
