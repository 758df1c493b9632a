// What a finished GUI frame drew, read from Dear ImGui's own draw data and window records: the text
// runs with their colour and the colour they lie on, pieces drawn outside the main window, text cut
// by its clip rectangle, and windows whose content does not fit them. Used by the screen test that
// opens every window of the program.
#pragma once
#include "platform/render/image.h"
#include "project/utf8.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace draw_audit {

struct Finding {
    std::string window;  // window key: the fixed identity after "###" where a window has one
    std::string check;   // "outside", "overflow", "clipped", "contrast"
    std::string item;    // the text concerned (see item_key); empty for the whole window
    std::string detail;  // numbers for the reader, not part of the key
};

// The name of a window without the shown title where it has a fixed identity ("Title###id" → "id"),
// for each level of a child window's "Parent/child" name.
inline std::string window_key(const char* name) {
    if (name == nullptr) return "(none)";
    std::string out;
    std::string all = name;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t slash = all.find('/', start);
        // "###" identities may contain no slash; a title may, so only split after a "###".
        std::string part = all.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (const std::size_t id = part.find("###"); id != std::string::npos) part = part.substr(id + 3);
        if (!out.empty()) out += '/';
        out += part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// A text as the list of known faults names it: every run of digits written as one '#', so counts,
// times and temporary folder names do not change the key.
inline std::string item_key(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c < '0' || c > '9') out += c;
        else if (out.empty() || out.back() != '#') out += '#';
    }
    return out;
}

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..255, sRGB
};

inline Rgb over(Rgb below, ImU32 colour) {
    const float a = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
    const auto ch = [&](int shift, float dst) { return a * static_cast<float>((colour >> shift) & 0xFF) + (1.0f - a) * dst; };
    return {ch(IM_COL32_R_SHIFT, below.r), ch(IM_COL32_G_SHIFT, below.g), ch(IM_COL32_B_SHIFT, below.b)};
}

// WCAG 2 relative luminance and contrast ratio.
inline double luminance(Rgb c) {
    const auto lin = [](float v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
inline double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
    [[nodiscard]] bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
inline Rect intersect(Rect a, Rect b) { return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)}; }
inline Rect clip_of(const ImDrawCmd& cmd) { return {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w}; }

// One glyph of the font atlas, found by the top left corner of its texture rectangle (in texels).
struct AtlasGlyph {
    unsigned codepoint = 0;
    float u1 = 0, v1 = 0;  // bottom right corner, texels
};

// Dear ImGui 1.86 draws a multi-line text editor in a child window of its own, with no window
// padding: its text starts one frame padding in from the left edge, and after the text it places
// an item as wide as the whole inner width, from that same starting point. The child therefore
// reports content exactly one frame padding wider than itself, whatever it holds; nothing is drawn
// there (a line longer than the editor is cut by the child's clip rectangle and shows as cut text).
// Only that excess, in that child, is the toolkit's own.
inline bool text_editor_padding_only(const ImGuiWindow& w, const ImGuiStyle& style) {
    constexpr ImGuiWindowFlags editor_child = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                              ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    const bool unpadded = w.WindowPadding.x == 0.0f && w.WindowPadding.y == 0.0f;
    return w.Flags == editor_child && unpadded && std::abs(w.ScrollMax.x - style.FramePadding.x) < 0.5f;
}

class Auditor {
public:
    explicit Auditor(ImGuiContext& context) : context_(context) {
        ImFontAtlas& atlas = *context.IO.Fonts;
        tex_w_ = static_cast<float>(atlas.TexWidth);
        tex_h_ = static_cast<float>(atlas.TexHeight);
        for (ImFont* font : atlas.Fonts) {
            for (const ImFontGlyph& g : font->Glyphs) {
                if (!g.Visible) continue;
                glyphs_[key(g.U0 * tex_w_, g.V0 * tex_h_)] = AtlasGlyph{g.Codepoint, g.U1 * tex_w_, g.V1 * tex_h_};
            }
        }
        if (atlas.PackIdLines >= 0) {
            const ImFontAtlasCustomRect& r = atlas.CustomRects[atlas.PackIdLines];
            lines_ = {static_cast<float>(r.X), static_cast<float>(r.Y), static_cast<float>(r.X + r.Width),
                      static_cast<float>(r.Y + r.Height)};
        }
    }

    // The findings of the frame just rendered (its draw data must still be valid), with `shot` the
    // same frame's screenshot for text drawn straight over the 3D view.
    std::vector<Finding> audit(const ImDrawData& data, const render::Image& shot, double min_contrast = 4.5) {
        std::vector<Finding> out;
        collect(data);
        const Rect screen{0, 0, data.DisplaySize.x, data.DisplaySize.y};
        outside(screen, out);
        windows(out);
        runs_and_checks(shot, min_contrast, out);
        return out;
    }

    // The text the last audited frame drew in the windows whose key holds `window`, glyph by glyph
    // in drawing order, a blank between words and between lines: what a reader of the screen sees.
    [[nodiscard]] std::string drawn_text(const std::string& window) const {
        std::string text;
        const Glyph* prev = nullptr;
        for (const Glyph& g : glyphs_drawn_) {
            if (window_key(owners_[static_cast<std::size_t>(g.list)].c_str()).find(window) == std::string::npos) continue;
            if (prev != nullptr) {
                const float h = g.quad.y1 - g.quad.y0;
                const bool same_line = g.quad.y0 < prev->quad.y1 && g.quad.y1 > prev->quad.y0;
                if (!same_line || g.quad.x0 - prev->quad.x1 > 0.2f * h) text += ' ';
            }
            if (g.codepoint) append_utf8(text, static_cast<char32_t>(g.codepoint));
            prev = &g;
        }
        return text;
    }

private:
    struct Solid {
        ImVec2 p[3];
        ImU32 colour = 0;
        Rect clip;
        int order = 0;
    };
    struct Glyph {
        Rect quad;
        Rect clip;
        ImU32 colour = 0;
        unsigned codepoint = 0;  // 0: not found in the atlas (cut at its top or left)
        bool cut = false;        // cut by the clip rectangle, on the GPU or by the CPU
        bool cut_x = false;
        int order = 0;
        int list = 0;
    };
    struct Piece {
        Rect visible;
        int list = 0;
    };

    static std::int64_t key(float u, float v) {
        return (static_cast<std::int64_t>(std::lround(u)) << 32) | static_cast<std::int64_t>(std::lround(v));
    }

    void collect(const ImDrawData& data) {
        solids_.clear();
        glyphs_drawn_.clear();
        pieces_.clear();
        owners_.clear();
        int order = 0;
        const ImVec2 white = context_.IO.Fonts->TexUvWhitePixel;
        const ImTextureID atlas = context_.IO.Fonts->TexID;
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList& list = *data.CmdLists[l];
            owners_.push_back(list._OwnerName ? list._OwnerName : "");
            for (const ImDrawCmd& cmd : list.CmdBuffer) {
                if (cmd.UserCallback != nullptr) continue;
                const Rect clip = clip_of(cmd);
                const auto vtx = [&](unsigned i) -> const ImDrawVert& { return list.VtxBuffer[static_cast<int>(cmd.VtxOffset + i)]; };
                const auto idx = [&](unsigned i) -> unsigned { return list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]; };
                for (unsigned i = 0; i + 2 < cmd.ElemCount;) {
                    const ImDrawVert& a = vtx(idx(i));
                    const ImDrawVert& b = vtx(idx(i + 1));
                    const ImDrawVert& c = vtx(idx(i + 2));
                    Rect box{std::min({a.pos.x, b.pos.x, c.pos.x}), std::min({a.pos.y, b.pos.y, c.pos.y}),
                             std::max({a.pos.x, b.pos.x, c.pos.x}), std::max({a.pos.y, b.pos.y, c.pos.y})};
                    const bool visible_any = ((a.col | b.col | c.col) >> IM_COL32_A_SHIFT) != 0;
                    const auto is_white = [&](const ImDrawVert& v) { return v.uv.x == white.x && v.uv.y == white.y; };
                    if (cmd.TextureId != atlas || (is_white(a) && is_white(b) && is_white(c))) {
                        if (visible_any) pieces_.push_back({intersect(box, clip), l});
                        if (cmd.TextureId == atlas && a.col == b.col && b.col == c.col) solids_.push_back({{a.pos, b.pos, c.pos}, a.col, clip, order++});
                        i += 3;
                        continue;
                    }
                    // A textured quad from the atlas: a glyph, or a piece of a thick anti-aliased line.
                    const unsigned first = idx(i);
                    const bool quad = i + 5 < cmd.ElemCount && idx(i + 1) == first + 1 && idx(i + 2) == first + 2 &&
                                      idx(i + 3) == first && idx(i + 4) == first + 2 && idx(i + 5) == first + 3;
                    if (!quad) {
                        if (visible_any) pieces_.push_back({intersect(box, clip), l});
                        i += 3;
                        continue;
                    }
                    const ImDrawVert& d = vtx(first + 3);
                    box = {std::min(box.x0, d.pos.x), std::min(box.y0, d.pos.y), std::max(box.x1, d.pos.x), std::max(box.y1, d.pos.y)};
                    const float u0 = std::min({a.uv.x, c.uv.x}) * tex_w_, v0 = std::min({a.uv.y, c.uv.y}) * tex_h_;
                    const float u1 = std::max({a.uv.x, c.uv.x}) * tex_w_, v1 = std::max({a.uv.y, c.uv.y}) * tex_h_;
                    i += 6;
                    if (visible_any) pieces_.push_back({intersect(box, clip), l});
                    if (lines_.contains(u0, v0) && lines_.contains(u1, v1)) continue;
                    Glyph g;
                    g.quad = box;
                    g.clip = clip;
                    g.colour = a.col;
                    g.order = order++;
                    g.list = l;
                    const auto found = glyphs_.find(key(u0, v0));
                    if (found == glyphs_.end()) {
                        g.cut = true;  // its top or left edge was cut away by the CPU
                        g.cut_x = true;
                    } else {
                        g.codepoint = found->second.codepoint;
                        if (u1 < found->second.u1 - 0.5f) g.cut = g.cut_x = true;
                        if (v1 < found->second.v1 - 0.5f) g.cut = true;
                    }
                    const float slack = 0.75f;
                    if (box.x0 < clip.x0 - slack || box.x1 > clip.x1 + slack) g.cut = g.cut_x = true;
                    if (box.y0 < clip.y0 - slack || box.y1 > clip.y1 + slack) g.cut = true;
                    // Wholly outside its clip rectangle it is not seen at all.
                    if (intersect(box, clip).empty()) continue;
                    glyphs_drawn_.push_back(g);
                }
            }
        }
    }

    void outside(Rect screen, std::vector<Finding>& out) {
        std::map<int, Rect> worst;
        for (const Piece& p : pieces_) {
            if (p.visible.empty()) continue;
            const float tol = 1.0f;
            if (p.visible.x0 < screen.x0 - tol || p.visible.y0 < screen.y0 - tol || p.visible.x1 > screen.x1 + tol ||
                p.visible.y1 > screen.y1 + tol) {
                auto [it, fresh] = worst.try_emplace(p.list, p.visible);
                if (!fresh) it->second = {std::min(it->second.x0, p.visible.x0), std::min(it->second.y0, p.visible.y0),
                                          std::max(it->second.x1, p.visible.x1), std::max(it->second.y1, p.visible.y1)};
            }
        }
        for (const auto& [list, r] : worst) {
            char detail[160];
            std::snprintf(detail, sizeof detail, "drawn over %.0f,%.0f .. %.0f,%.0f", r.x0, r.y0, r.x1, r.y1);
            out.push_back({window_key(owners_[static_cast<std::size_t>(list)].c_str()), "outside", "", detail});
        }
    }

    // Windows whose content is larger than the window: a child region, table or docked panel may
    // scroll to it when it shows a scroll bar; a floating window, popup or tooltip must show all of it.
    void windows(std::vector<Finding>& out) {
        const ImVec2 display = context_.IO.DisplaySize;
        for (ImGuiWindow* w : context_.Windows) {
            if (!w->Active || w->Hidden || w->SkipItems) continue;
            // The GUI clips every window to the display, so a window hanging over its edge shows
            // in the draw data only as cut text: its own rectangle tells.
            if (!(w->Flags & ImGuiWindowFlags_ChildWindow) &&
                (w->Pos.x < -1.0f || w->Pos.y < -1.0f || w->Pos.x + w->Size.x > display.x + 1.0f || w->Pos.y + w->Size.y > display.y + 1.0f)) {
                char where[160];
                std::snprintf(where, sizeof where, "window at %.0f,%.0f .. %.0f,%.0f", w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y);
                out.push_back({window_key(w->Name), "outside", "", where});
            }
            const bool child = (w->Flags & ImGuiWindowFlags_ChildWindow) && !(w->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip));
            // A docked panel (no title bar, fixed in place, behind the floating windows) is a part of
            // the main window like a child region: it may scroll to what it holds when it shows a
            // scroll bar. A floating window, popup or tooltip must show it all.
            constexpr ImGuiWindowFlags docked_panel = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus;
            const bool docked = !(w->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) &&
                                (w->Flags & docked_panel) == docked_panel;
            const bool scrolled_region = child || docked;
            const bool over_x = w->ScrollMax.x > 1.0f, over_y = w->ScrollMax.y > 1.0f;
            const bool bad_x = over_x && !(scrolled_region && w->ScrollbarX) && !text_editor_padding_only(*w, context_.Style);
            const bool bad_y = over_y && !(scrolled_region && w->ScrollbarY);
            if (!bad_x && !bad_y) continue;
            char detail[160];
            std::snprintf(detail, sizeof detail, "content %.0f × %.0f in a window of %.0f × %.0f%s", w->ContentSize.x,
                          w->ContentSize.y, w->Size.x, w->Size.y, (w->ScrollbarX || w->ScrollbarY) ? " (scrolls)" : "");
            out.push_back({window_key(w->Name), bad_x ? (bad_y ? "overflow" : "overflow-x") : "overflow-y", "", detail});
        }
    }

    static bool inside_triangle(const ImVec2 p[3], float x, float y) {
        const auto side = [&](ImVec2 a, ImVec2 b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
        const float d1 = side(p[0], p[1]), d2 = side(p[1], p[2]), d3 = side(p[2], p[0]);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    }

    // The colour under a glyph: the solid fills drawn before it at its centre, over the frame's
    // screenshot where no opaque fill lies beneath.
    Rgb background(const Glyph& g, const render::Image& shot) const {
        const float x = (g.quad.x0 + g.quad.x1) * 0.5f, y = (g.quad.y0 + g.quad.y1) * 0.5f;
        const int cx = std::clamp(static_cast<int>(x / cell), 0, grid_w_ - 1), cy = std::clamp(static_cast<int>(y / cell), 0, grid_h_ - 1);
        std::vector<const Solid*> hits;
        for (int s : grid_[static_cast<std::size_t>(cy * grid_w_ + cx)]) {
            const Solid& t = solids_[static_cast<std::size_t>(s)];
            if (t.order >= g.order) break;
            if (t.clip.contains(x, y) && inside_triangle(t.p, x, y)) hits.push_back(&t);
        }
        std::size_t from = 0;
        bool opaque = false;
        for (std::size_t i = hits.size(); i-- > 0;) {
            if ((hits[i]->colour >> IM_COL32_A_SHIFT) == 0xFF) {
                from = i;
                opaque = true;
                break;
            }
        }
        Rgb c;
        if (!opaque) c = screenshot_ground(g, shot);
        for (std::size_t i = from; i < hits.size(); ++i) c = over(c, hits[i]->colour);
        return c;
    }

    // Of the glyph box's corners in the screenshot, the one least like the text colour.
    static Rgb screenshot_ground(const Glyph& g, const render::Image& shot) {
        if (shot.width == 0) return {};
        Rgb best;
        float far = -1;
        const Rgb ink = over({}, g.colour | IM_COL32_A_MASK);
        for (float px : {g.quad.x0 - 1, g.quad.x1 + 1}) {
            for (float py : {g.quad.y0, g.quad.y1}) {
                const int x = std::clamp(static_cast<int>(px), 0, static_cast<int>(shot.width) - 1);
                const int y = std::clamp(static_cast<int>(py), 0, static_cast<int>(shot.height) - 1);
                const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + static_cast<std::size_t>(x)) * 4];
                const Rgb c{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
                const float d = std::abs(c.r - ink.r) + std::abs(c.g - ink.g) + std::abs(c.b - ink.b);
                if (d > far) {
                    far = d;
                    best = c;
                }
            }
        }
        return best;
    }

    void build_grid(float w, float h) {
        grid_w_ = std::max(1, static_cast<int>(std::ceil(w / cell)));
        grid_h_ = std::max(1, static_cast<int>(std::ceil(h / cell)));
        grid_.assign(static_cast<std::size_t>(grid_w_ * grid_h_), {});
        for (std::size_t s = 0; s < solids_.size(); ++s) {
            const Solid& t = solids_[s];
            Rect box{std::min({t.p[0].x, t.p[1].x, t.p[2].x}), std::min({t.p[0].y, t.p[1].y, t.p[2].y}),
                     std::max({t.p[0].x, t.p[1].x, t.p[2].x}), std::max({t.p[0].y, t.p[1].y, t.p[2].y})};
            box = intersect(box, t.clip);
            if (box.empty()) continue;
            const int x0 = std::clamp(static_cast<int>(box.x0 / cell), 0, grid_w_ - 1), x1 = std::clamp(static_cast<int>(box.x1 / cell), 0, grid_w_ - 1);
            const int y0 = std::clamp(static_cast<int>(box.y0 / cell), 0, grid_h_ - 1), y1 = std::clamp(static_cast<int>(box.y1 / cell), 0, grid_h_ - 1);
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) grid_[static_cast<std::size_t>(y * grid_w_ + x)].push_back(static_cast<int>(s));
            }
        }
    }

    // Glyphs in drawing order joined into runs (one colour, one line, of one window); each run is
    // checked for cut glyphs and for its weakest contrast.
    void runs_and_checks(const render::Image& shot, double min_contrast, std::vector<Finding>& out) {
        build_grid(context_.IO.DisplaySize.x, context_.IO.DisplaySize.y);
        std::size_t i = 0;
        while (i < glyphs_drawn_.size()) {
            std::size_t j = i + 1;
            float line_h = glyphs_drawn_[i].quad.y1 - glyphs_drawn_[i].quad.y0;
            std::string text;
            if (glyphs_drawn_[i].codepoint) append_utf8(text, static_cast<char32_t>(glyphs_drawn_[i].codepoint));
            while (j < glyphs_drawn_.size()) {
                const Glyph& prev = glyphs_drawn_[j - 1];
                const Glyph& g = glyphs_drawn_[j];
                line_h = std::max(line_h, g.quad.y1 - g.quad.y0);
                const float gap = g.quad.x0 - prev.quad.x1;
                const bool same_line = g.quad.y0 < prev.quad.y1 && g.quad.y1 > prev.quad.y0;
                if (g.list != prev.list || g.colour != prev.colour || !same_line || gap < -2.0f || gap > 1.5f * line_h) break;
                if (gap > 0.2f * line_h) text += ' ';
                if (g.codepoint) append_utf8(text, static_cast<char32_t>(g.codepoint));
                ++j;
            }
            check_run(i, j, text, shot, min_contrast, out);
            i = j;
        }
    }

    // Text at the edge of a region that shows a scroll bar is reached by scrolling: the glyph's own
    // window, or an enclosing child region whose clip rectangle is the one that cuts it (a text
    // editor as tall as its text inside a scrolled view).
    static bool reached_by_scrolling(ImGuiWindow* window, const Glyph& g) {
        if (window == nullptr) return false;
        if (g.cut_x ? window->ScrollbarX : window->ScrollbarY) return true;
        for (ImGuiWindow* w = window; (w->Flags & ImGuiWindowFlags_ChildWindow) && w->ParentWindow != nullptr;) {
            w = w->ParentWindow;
            const ImRect& clip = w->InnerClipRect;
            const bool cuts = g.cut_x ? (g.quad.x0 < clip.Min.x || g.quad.x1 > clip.Max.x) : (g.quad.y0 < clip.Min.y || g.quad.y1 > clip.Max.y);
            if (cuts && (g.cut_x ? w->ScrollbarX : w->ScrollbarY)) return true;
        }
        return false;
    }

    void check_run(std::size_t from, std::size_t to, const std::string& text, const render::Image& shot, double min_contrast,
                   std::vector<Finding>& out) const {
        const Glyph& first = glyphs_drawn_[from];
        const std::string& owner = owners_[static_cast<std::size_t>(first.list)];
        ImGuiWindow* window = owner.empty() ? nullptr : ImGui::FindWindowByName(owner.c_str());
        bool cut = false;
        double worst = 100.0;
        Rgb worst_ink, worst_ground;
        for (std::size_t k = from; k < to; ++k) {
            const Glyph& g = glyphs_drawn_[k];
            if (g.cut && !reached_by_scrolling(window, g)) cut = true;
            if ((g.colour >> IM_COL32_A_SHIFT) == 0) continue;
            const Rgb ground = background(g, shot);
            const Rgb ink = over(ground, g.colour);
            const double ratio = contrast(ink, ground);
            if (ratio < worst) {
                worst = ratio;
                worst_ink = ink;
                worst_ground = ground;
            }
        }
        const std::string key = window_key(owner.c_str());
        char at[64];
        std::snprintf(at, sizeof at, " at %.0f,%.0f", first.quad.x0, first.quad.y0);
        if (cut) out.push_back({key, "clipped", item_key(text), std::string("cut by its clip rectangle") + at});
        if (worst < min_contrast) {
            char detail[200];
            std::snprintf(detail, sizeof detail, "contrast %.2f: text (%.0f, %.0f, %.0f) on (%.0f, %.0f, %.0f)%s", worst, worst_ink.r,
                          worst_ink.g, worst_ink.b, worst_ground.r, worst_ground.g, worst_ground.b, at);
            out.push_back({key, "contrast", item_key(text), detail});
        }
    }

    static constexpr float cell = 32.0f;
    ImGuiContext& context_;
    float tex_w_ = 1, tex_h_ = 1;
    Rect lines_{-1, -1, -1, -1};
    std::map<std::int64_t, AtlasGlyph> glyphs_;
    std::vector<Solid> solids_;
    std::vector<Glyph> glyphs_drawn_;
    std::vector<Piece> pieces_;
    std::vector<std::string> owners_;
    int grid_w_ = 1, grid_h_ = 1;
    std::vector<std::vector<int>> grid_;
};

} // namespace draw_audit
