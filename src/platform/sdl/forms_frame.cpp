// The forms host's frame: the forms on screen laid out with ImGui, their hints, and
// the frame drawn over whatever the window shows.

#include <backends/imgui_impl_opengl3.h>

#include "platform/sdl/forms_hint.h"
#include "platform/sdl/forms_host_impl.h"
#include "platform/sdl/window.h"

namespace quorvel::sdl {

using namespace forms_ui;

// Lays out one form as an ImGui window of the form's outer size at `pos`. When `blocked`, the form
// takes no input but keeps its colours.
void ImGuiFormsHost::Impl::DrawForm(Form& form, ImVec2 pos, bool blocked) {
    const ImVec2 size = OuterSize(form);
    const bool active = form.Active();
    // With these flags ImGui neither moves, sizes, scrolls nor restacks the window on its own, so
    // only the host decides where a form stands and how forms stack.
    ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing;
    if (!Captioned(form)) flags |= ImGuiWindowFlags_NoTitleBar;
    if (HasMenus(form)) flags |= ImGuiWindowFlags_MenuBar;
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    // The caption bar shows which form is active, whatever ImGui's own focus says.
    const ImVec4 bar = active ? ImVec4(0, 0, 0.5f, 1) : ImVec4(0.5f, 0.5f, 0.5f, 1);
    ImGui::PushStyleColor(ImGuiCol_TitleBg, bar);
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, bar);
    ImGui::PushStyleColor(ImGuiCol_Text, active ? ImVec4(1, 1, 1, 1) : ImVec4(0.83f, 0.82f, 0.78f, 1));
    // With "###", ImGui takes the window's ID from the handle alone, so a changed caption keeps
    // the same window and two forms with one caption stay apart.
    const std::string name = form.Caption() + "###form" + std::to_string(form.Handle());
    ImGui::Begin(name.c_str(), nullptr, flags);
    ImGui::PopStyleColor(3);
    // BuildFrame begins forms bottom first, and each is raised as it begins, so the last one drawn
    // ends on top.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // BuildFrame clears this at the start of each frame, so it holds only where forms were drawn
    // in this frame, in whole pixels.
    formRects[&form] = {int(pos.x), int(pos.y), int(size.x), int(size.y)};

    // A form under a modal one takes no input but looks as it did, as on Windows.
    ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
    ImGui::BeginDisabled(blocked);
    if (HasMenus(form)) DrawMenus(form);
    // The client area starts FrameTop pixels down, the same height OuterSize adds, so the fill
    // ends at the window's bottom edge.
    const ImVec2 client{pos.x, pos.y + FrameTop(form)};
    ImGui::GetWindowDrawList()->AddRectFilled(client, {client.x + size.x, pos.y + size.y},
                                              Col(form.BackColor()));
    DrawControls(form, nullptr, client, blocked);
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::End();
}

// Shows the hint once the pointer has rested kHintDelay seconds on one control part. It reads
// `hovers`, which this frame's drawing filled, so it must run after every form is drawn.
void ImGuiFormsHost::Impl::DrawHint() {
    const ImVec2 m = ImGui::GetIO().MousePos;
    const Control* control = nullptr;
    int part = -1;
    std::string hint;
    ImRect over;
    std::vector<HintRect> buttons;  // the hint never covers one
    if (Form* f = FormAt(m)) {
        const auto& list = hovers[f];
        // Walking backwards finds the rectangle drawn last that holds the pointer, which is the
        // one on top where controls overlap.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->rect.Contains(m)) {
                control = it->control;
                part = it->part;
                hint = it->hint;
                over = it->rect;
                break;
            }
        for (const Hover& h : list)
            if (h.control != control && h.control->Kind() == ControlKind::Button)
                buttons.push_back({h.rect.Min.x, h.rect.Min.y, h.rect.GetWidth(), h.rect.GetHeight()});
    }
    // The rest timer restarts whenever the pointer moves to another control or part, and also when
    // it moves off every control (null, -1).
    if (control != hintControl || part != hintPart) {
        hintControl = control;
        hintPart = part;
        hintSince = Clock::now();
    }
    const double rested = std::chrono::duration<double>(Clock::now() - hintSince).count();
    if (!control || hint.empty() || rested < kHintDelay || ImGui::IsAnyMouseDown()) return;
    // Long hints wrap, so they stay inside a small window.
    const ImVec2 view = ImGui::GetIO().DisplaySize;
    // In a view 250 wide, wrap is 238. The text is measured at wrap - 4 for the left padding, and
    // the box adds 10 by 6 around it.
    const float wrap = std::min(300.0f, view.x - 12);
    const ImVec2 text = ImGui::CalcTextSize(hint.c_str(), nullptr, false, wrap - 4);
    const auto place = PlaceHint(m.x, m.y, {over.Min.x, over.Min.y, over.GetWidth(), over.GetHeight()},
                                 text.x + 10, text.y + 6, view.x, view.y, buttons);
    // A hint that would hide the button the player is about to press is better not shown.
    if (!place) return;
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(1.0f, 1.0f, 0.88f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {4, 2});
    // This overrides the place BeginTooltip would take by itself.
    ImGui::SetNextWindowPos({place->x, place->y}, ImGuiCond_Always);
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(wrap);
    ImGui::TextUnformatted(hint.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

// Gives ImGui the window size, the time step and the pointer state gathered from SDL events. It
// must run before ImGui::NewFrame.
void ImGuiFormsHost::Impl::FeedImGui() {
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(Window(), &w, &h);
    SDL_GL_GetDrawableSize(Window(), &dw, &dh);
    // A zero size becomes 1 and the scale falls back to 1, so nothing divides by zero. An 800-wide
    // window with a 1600-wide drawable gives a scale of 2.
    io.DisplaySize = {float(std::max(1, w)), float(std::max(1, h))};
    io.DisplayFramebufferScale = {w > 0 ? float(dw) / float(w) : 1.0f, h > 0 ? float(dh) / float(h) : 1.0f};
    const auto now = Clock::now();
    // The first frame has no lastDraw, so it uses one 60 Hz period. Later steps are clamped to
    // between 0.1 ms and 0.5 s, so a long idle gap does not arrive as one huge step.
    const double dt = frames == 0 ? kFramePeriod : std::chrono::duration<double>(now - lastDraw).count();
    io.DeltaTime = float(std::clamp(dt, 1e-4, 0.5));
    lastDraw = now;
    io.MousePos = mouse;
    for (int b = 0; b < 3; ++b) {
        // A click that went down and up between frames still shows as down for one frame. After
        // that only `down` keeps a button held.
        io.MouseDown[b] = down[b] || pressed[b];
        pressed[b] = false;
    }
    io.MouseWheel = wheel;
    wheel = 0;
}

// Builds the frame and finalises its draw data without drawing into GL, which DrawFrame does
// later. `built` marks a frame that is waiting to be drawn.
bool ImGuiFormsHost::Impl::BuildFrame() {
    // `drawing` stops re-entry: a call made while a frame is being built returns false.
    if (drawing || !glReady || !MakeCurrent()) return false;
    const auto shown = DrawnForms();
    // Over the engine with no dialog, nothing is drawn, and no form rectangle from an earlier
    // frame is kept.
    if (engineRunning && shown.empty()) {
        formRects.clear();
        return false;
    }
    drawing = true;
    // Done's destructor resets `drawing` on every path out of this function.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{drawing};
    ImGui::SetCurrentContext(context);
    ImGui_ImplOpenGL3_NewFrame();
    FeedImGui();
    ImGui::NewFrame();
    formRects.clear();
    controlRects.clear();
    hovers.clear();
    // Only a popup opened in this frame is raised below.
    popup = nullptr;

    const ImVec2 view = ImGui::GetIO().DisplaySize;
    ImVec2 origin{0, 0};
    if (!engineRunning) {
        ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, view, Col(kDesk));
        // Forms are placed relative to the desk form: with the desk at (100,50), a form at
        // (300,200) is drawn at (200,150).
        if (Form* desk = Desk()) origin = ScreenPos(*desk);
    }
    for (Form* f : shown) {
        const ImVec2 size = OuterSize(*f);
        const ImVec2 at = ScreenPos(*f);
        // Kept inside the window: a form is never out of the player's reach.
        const ImVec2 pos{std::max(0.0f, std::min(at.x - origin.x, view.x - size.x)),
                         std::max(0.0f, std::min(at.y - origin.y, view.y - size.y))};
        DrawForm(*f, pos, !forms::AcceptsInput(*f));
    }
    if (popup) ImGui::BringWindowToDisplayFront(popup);
    // Called after the forms, so the hint's tooltip lies over them and sees every hover rectangle.
    DrawHint();
    ImGui::Render();
    if (!engineRunning) OutlineWindow();
    ++frames;
    if (busyFrames > 0) --busyFrames;
    built = true;
    return true;
}

// Hashes the draw data with 64-bit FNV-1a: vertices, indices, and each command's clip rectangle,
// texture and element count. With no draw data yet, the result is the starting value alone.
std::uint64_t ImGuiFormsHost::Impl::LookOfFrame() const {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        mix(list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            mix(&cmd.ClipRect, sizeof(cmd.ClipRect));
            mix(&cmd.TextureId, sizeof(cmd.TextureId));
            mix(&cmd.ElemCount, sizeof(cmd.ElemCount));
        }
    }
    return h;
}

void ImGuiFormsHost::Impl::DrawFrame() {
    // Draws the frame built for this Present, or builds one now. Clearing `built` makes the next
    // Present build afresh.
    if (drawing || (!built && !BuildFrame())) return;
    built = false;
    ImGui::SetCurrentContext(context);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (captureTo) ReadBack();
}

// Reads the window's pixels after the overlay is drawn. GL's rows run bottom up, so with h = 3 the
// output's row 0 comes from GL's row 2.
void ImGuiFormsHost::Impl::ReadBack() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Window(), &w, &h);
    std::vector<unsigned char> up(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Alignment 1 packs each row at exactly w * 4 bytes, the stride that the row copy below
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    const size_t row = size_t(w) * 4;
    captureTo->resize(up.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(up.data() + size_t(h - 1 - y) * row, row, captureTo->data() + size_t(y) * row);
    captureW = w;
    captureH = h;
    captured = true;
}

}  // namespace quorvel::sdl
