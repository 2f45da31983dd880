#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

struct RecordingStudy;

// The pages of a report, laid out before any is drawn so that each can say the page count:
// for each recording a page of facts, its range of motion, its joint angles over time and its
// six channels over time; with several recordings a comparison of them at the end.
class ReportPlan {
public:
    explicit ReportPlan(const std::vector<const RecordingStudy*>& studies);

    int PageCount() const { return static_cast<int>(pages.size()); }
    void DrawPage(cairo_t* page, int index) const;

private:
    struct Page {
        std::string about;  // the recording (or recordings) the page is about, for its foot
        std::function<void(cairo_t*)> draw;
    };
    std::vector<Page> pages;

    void Add(std::string about, std::function<void(cairo_t*)> draw) {
        pages.push_back({std::move(about), std::move(draw)});
    }
};
