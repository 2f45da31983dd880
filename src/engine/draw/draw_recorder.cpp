/*
 * Picks recorded calls by kind or by exact text, copying them in drawing order and leaving the log
 * as it was.
 */
#include "engine/draw/draw_recorder.h"

#include <algorithm>
#include <iterator>

std::vector<DrawCall> DrawRecorder::Of(DrawCall::Kind kind) const {
    std::vector<DrawCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [kind](const DrawCall& call) { return call.kind == kind; });
    return found;
}

std::vector<DrawCall> DrawRecorder::Texts(const std::string& text) const {
    std::vector<DrawCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&text](const DrawCall& call) {
                     // The kind is checked too, because calls of every kind carry a `text` member.
                     return call.kind == DrawCall::Kind::Text && call.text == text;
                 });
    return found;
}
