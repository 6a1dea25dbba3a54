/*
 * Draws sprite frames into one PNG contact sheet so that whole sequences can be looked over at
 * once. A first pass restores every frame to its full size just to find the largest, which fixes
 * one cell size for the whole grid. A second pass restores the frames again and paints each into
 * its cell with a backdrop, an optional cross and a caption. Rows point into the frame list by
 * index, and anchors are matched to rows by position, so the order of all three lists matters.
 */
#include "tools/unitgen/Contact.h"

#include <algorithm>

namespace ch::art {

cairo_surface_t* untrimmed(const PackFrame& f) {
    // A trimmed frame is painted at its offset on a transparent canvas of the source size: a 20x30
    // crop with offset (5, 8) from a 60x60 source lands at x 5 to 25, y 8 to 38. Other frames are
    // copied at (0, 0), so the caller has a new surface to destroy either way.
    int w = f.trimmed ? f.sourceW : cairo_image_surface_get_width(f.image);
    int h = f.trimmed ? f.sourceH : cairo_image_surface_get_height(f.image);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, f.image, f.trimmed ? f.offX : 0, f.trimmed ? f.offY : 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

bool writeContact(const std::vector<PackFrame>& frames, const std::vector<ContactRow>& rows,
                  const std::vector<std::pair<int, int>>& anchors, const std::string& path,
                  const std::string& title) {
    if (frames.empty()) return false;
    int fw = 0, fh = 0;
    for (const auto& f : frames) {
        cairo_surface_t* u = untrimmed(f);
        fw = std::max(fw, cairo_image_surface_get_width(u));
        fh = std::max(fh, cairo_image_surface_get_height(u));
        cairo_surface_destroy(u);
    }
    const int perRow = 12, label = 14, gap = 4, head = 24;
    int cellW = fw + gap, cellH = fh + label + gap;
    int lines = 0;
    // Rounds up to whole lines of twelve: 30 frames give (30 + 11) / 12 = 3.
    for (const auto& r : rows) lines += (int(r.frames.size()) + perRow - 1) / perRow;
    int W = perRow * cellW + gap, H = head + lines * cellH + gap;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.36, 0.55, 0.3);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, gap, 17);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 10);
    int line = 0;
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        const auto& r = rows[ri];
        for (size_t k = 0; k < r.frames.size(); ++k) {
            int col = int(k) % perRow;
            // Wraps inside a long row. The k > 0 test keeps the first frame on the line it was
            // given; with 30 frames this fires at k = 12 and 24, and the increment after the loop
            // closes the row.
            if (k > 0 && col == 0) ++line;
            double x = gap + col * cellW, y = head + line * cellH;
            // The index is used unchecked, so rows must hold valid positions in frames.
            const auto& f = frames[size_t(r.frames[k])];
            cairo_surface_t* u = untrimmed(f);
            int uw = cairo_image_surface_get_width(u), uh = cairo_image_surface_get_height(u);
            cairo_rectangle(cr, x, y + label, uw, uh);
            cairo_set_source_rgb(cr, 0.42, 0.62, 0.34);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_set_source_surface(cr, u, x, y + label);
            cairo_paint(cr);
            cairo_surface_destroy(u);
            // Anchors may be shorter than rows or empty; rows past its end get no cross. Anchor
            // coordinates count from the untrimmed frame's top left.
            if (ri < anchors.size()) {
                double ax = x + anchors[ri].first, ay = y + label + anchors[ri].second;
                cairo_set_source_rgba(cr, 1, 0.1, 0.1, 0.8);
                cairo_move_to(cr, ax - 4, ay);
                cairo_line_to(cr, ax + 4, ay);
                cairo_move_to(cr, ax, ay - 4);
                cairo_line_to(cr, ax, ay + 4);
                cairo_stroke(cr);
            }
            // Narrow frames get the number only; the row's first frame names the sequence.
            std::string text = (k == 0 || fw >= 96) ? r.label + " " + std::to_string(k + 1) : std::to_string(k + 1);
            cairo_set_source_rgb(cr, 1, 1, 0.8);
            cairo_move_to(cr, x + 2, y + label - 3);
            cairo_show_text(cr, text.c_str());
        }
        ++line;
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace ch::art
