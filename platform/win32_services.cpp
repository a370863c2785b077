/*
 * Emulates the Win32 window, class, display-mode and OpenGL-context calls the engine makes, using
 * SDL windows and contexts. Classes and windows live in fixed arrays whose used flags mark live
 * slots, and handles are pointers into those arrays; contexts are heap objects counted in
 * liveContexts. The order the code needs is registerWindowClass, createNativeWindow,
 * getDrawingSurface, choosePixelFormat and setPixelFormat, then createRenderContext and
 * makeRenderContextCurrent. SDL video starts on demand and stops once no class, window or context
 * is left, and any service can be made to fail through failWin32Service.
 */
#include "platform/win32_services.h"

#include <SDL.h>
#include <cstring>
#include <new>
#include <string>

// Only its address matters: it tells one module's classes apart from another's in findClass.
struct NativeModule {
    int unused;
};

// Embedded in its window, so a surface pointer is valid only while that window's slot is live and
// points back at it, as liveSurface checks.
struct DrawingSurface {
    NativeWindow* window;
};

// One slot of the windows array. Title, place, size and sdlFlags are kept so that setPixelFormat
// can recreate the SDL window with OpenGL added.
struct NativeWindow {
    bool used;
    SDL_Window* sdl;
    int classIndex;
    std::string title;
    int x, y, width, height;
    uint32_t sdlFlags;
    // Set once setPixelFormat has remade the window for OpenGL; a second format is refused, and
    // contexts and drawable sizes depend on it.
    bool formatSet;
    DrawingSurface surface;
};

struct GlRenderContext {
    SDL_GLContext context;
    NativeWindow* window;
};

namespace {

struct RegisteredClass {
    bool used;
    char name[WINDOW_CLASS_NAME_BYTES];
    WindowClassDescription description;
};

NativeModule programModule = {};
RegisteredClass classes[WINDOW_CLASS_CAPACITY] = {};
NativeWindow windows[NATIVE_WINDOW_CAPACITY] = {};
int liveContexts = 0;
// One flag per service, indexed by its enum value; a set flag makes that service return its
// failure value before doing anything.
bool failing[static_cast<int>(Win32Service::COUNT)] = {};
// The layer started SDL's video itself and stops it once nothing of it is left.
bool startedVideo = false;
// A mode change only records the size here: a popup window later created at exactly that size is
// made fullscreen.
bool modeChanged = false;
int modeWidth = 0;
int modeHeight = 0;

bool fails(Win32Service service)
{
    return failing[static_cast<int>(service)];
}

bool ensureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Only a start made here sets startedVideo, so video started elsewhere in the program is never
    // stopped by this layer.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    startedVideo = true;
    return true;
}

void stopVideoWhenUnused()
{
    if (!startedVideo)
        return;
    for (const RegisteredClass& c : classes)
        if (c.used)
            return;
    if (nativeWindowCount() > 0 || liveContexts > 0)
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    startedVideo = false;
}

// A match needs both the name and the module: the same name under two modules is two classes.
int findClass(const char* name, const NativeModule* module)
{
    if (!name)
        return -1;
    for (int i = 0; i < WINDOW_CLASS_CAPACITY; ++i)
        if (classes[i].used && classes[i].description.module == module && std::strcmp(classes[i].name, name) == 0)
            return i;
    return -1;
}

bool liveWindow(const NativeWindow* window)
{
    return window && window >= windows && window < windows + NATIVE_WINDOW_CAPACITY && window->used;
}

bool liveSurface(const DrawingSurface* surface)
{
    return surface && liveWindow(surface->window) && &surface->window->surface == surface;
}

}  // namespace

NativeModule* currentModule()
{
    return &programModule;
}

bool registerWindowClass(const WindowClassDescription& description)
{
    // Refuses empty names, names of WINDOW_CLASS_NAME_BYTES or more (no room for the terminator),
    // a missing procedure and a name the same module already uses.
    if (fails(Win32Service::REGISTER_CLASS) || !description.name || description.name[0] == '\0' ||
        std::strlen(description.name) >= WINDOW_CLASS_NAME_BYTES || !description.procedure ||
        findClass(description.name, description.module) >= 0)
        return false;
    for (RegisteredClass& c : classes) {
        if (c.used)
            continue;
        c.used = true;
        std::strcpy(c.name, description.name);
        c.description = description;
        // The stored description points at the slot's own copy of the name, so the caller's string
        // need not outlive the registration.
        c.description.name = c.name;
        return true;
    }
    return false;
}

bool unregisterWindowClass(const char* name, NativeModule* module)
{
    const int index = findClass(name, module);
    if (fails(Win32Service::UNREGISTER_CLASS) || index < 0)
        return false;
    classes[index] = {};
    stopVideoWhenUnused();
    return true;
}

bool windowClassRegistered(const char* name, NativeModule* module)
{
    return findClass(name, module) >= 0;
}

bool changeDisplayMode(int width, int height, int bits)
{
    // The depth must be 16, 24 or 32 but is not compared with SDL's modes: a mode of display 0
    // matches on width and height alone.
    if (fails(Win32Service::CHANGE_DISPLAY_MODE) || (bits != 16 && bits != 24 && bits != 32) || !ensureVideo())
        return false;
    bool offered = false;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count && !offered; ++i) {
        SDL_DisplayMode mode;
        offered = SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height;
    }
    // Video may have been started just for this query, and it stops again if nothing else holds
    // it.
    stopVideoWhenUnused();
    if (!offered)
        return false;
    modeChanged = true;
    modeWidth = width;
    modeHeight = height;
    return true;
}

void restoreDisplayMode()
{
    for (NativeWindow& w : windows)
        if (w.used && w.sdl && (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowFullscreen(w.sdl, 0);
    modeChanged = false;
    modeWidth = modeHeight = 0;
}

bool displayModeChanged()
{
    return modeChanged;
}

NativeWindow* createNativeWindow(const char* className, const char* title, int x, int y, int width, int height,
                                 uint32_t style, uint32_t /*extraStyle*/, NativeModule* module)
{
    const int classIndex = findClass(className, module);
    if (fails(Win32Service::CREATE_WINDOW) || classIndex < 0 || width <= 0 || height <= 0 || !ensureVideo())
        return nullptr;
    NativeWindow* window = nullptr;
    for (NativeWindow& w : windows)
        if (!w.used) {
            window = &w;
            break;
        }
    if (!window)
        return nullptr;
    // Every window starts hidden until showNativeWindow. A popup is borderless and goes fullscreen
    // only when its size equals the recorded mode, for example a 1024x768 popup after
    // changeDisplayMode(1024, 768, 32).
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (style & WINDOW_STYLE_POPUP) {
        flags |= SDL_WINDOW_BORDERLESS;
        if (modeChanged && width == modeWidth && height == modeHeight)
            flags |= SDL_WINDOW_FULLSCREEN;
    }
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl)
        return nullptr;
    *window = {};
    window->used = true;
    window->sdl = sdl;
    window->classIndex = classIndex;
    window->title = title ? title : "";
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->sdlFlags = flags;
    // The back pointer is what liveSurface compares against.
    window->surface.window = window;
    return window;
}

bool destroyNativeWindow(NativeWindow* window)
{
    if (fails(Win32Service::DESTROY_WINDOW) || !liveWindow(window))
        return false;
    SDL_DestroyWindow(window->sdl);
    *window = {};
    stopVideoWhenUnused();
    return true;
}

void showNativeWindow(NativeWindow* window)
{
    if (liveWindow(window))
        SDL_ShowWindow(window->sdl);
}

bool raiseNativeWindow(NativeWindow* window)
{
    if (!liveWindow(window))
        return false;
    SDL_RaiseWindow(window->sdl);
    return true;
}

bool focusNativeWindow(NativeWindow* window)
{
    // Only a shown window can take the focus (X refuses an unmapped one).
    return liveWindow(window) && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) &&
           SDL_SetWindowInputFocus(window->sdl) == 0;
}

int nativeWindowCount()
{
    int count = 0;
    for (const NativeWindow& w : windows)
        count += w.used ? 1 : 0;
    return count;
}

void nativeWindowSize(NativeWindow* window, int& width, int& height)
{
    width = height = 0;
    if (!liveWindow(window))
        return;
    // Once the window has an OpenGL format, the drawable size is reported, which can exceed the
    // window size on high-density displays.
    if (window->formatSet)
        SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    else
        SDL_GetWindowSize(window->sdl, &width, &height);
}

DrawingSurface* getDrawingSurface(NativeWindow* window)
{
    if (fails(Win32Service::GET_SURFACE) || !liveWindow(window))
        return nullptr;
    return &window->surface;
}

bool releaseDrawingSurface(NativeWindow* window, DrawingSurface* surface)
{
    return !fails(Win32Service::RELEASE_SURFACE) && liveWindow(window) && surface == &window->surface;
}

static bool requestFits(const PixelFormatRequest& r)
{
    return r.drawToWindow && r.openGl && r.rgba && (r.colourBits == 16 || r.colourBits == 24 || r.colourBits == 32) &&
           r.alphaBits >= 0 && r.alphaBits <= 8 && r.accumulationBits >= 0 && r.accumulationBits <= 64 &&
           r.depthBits >= 0 && r.depthBits <= 32 && r.stencilBits >= 0 && r.stencilBits <= 8;
}

int choosePixelFormat(DrawingSurface* surface, const PixelFormatRequest& request)
{
    if (fails(Win32Service::CHOOSE_PIXEL_FORMAT) || !liveSurface(surface) || !requestFits(request))
        return 0;
    return 1;
}

static void applyGlAttributes(const PixelFormatRequest& r)
{
    // Only what the request says: nothing left over from another window's attributes.
    SDL_GL_ResetAttributes();
    // 16-bit colour maps to 5-6-5 channels and 24 or 32 bits to 8 each; alpha comes separately
    // from alphaBits.
    const int channel = r.colourBits == 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, r.colourBits == 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, r.alphaBits);
    // The accumulation total is split evenly over four channels: 32 bits give 8 each and 64 give
    // 16.
    const int accumulation = r.accumulationBits / 4;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, r.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, r.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, r.doubleBuffer ? 1 : 0);
}

bool setPixelFormat(DrawingSurface* surface, int format, const PixelFormatRequest& request)
{
    if (fails(Win32Service::SET_PIXEL_FORMAT) || !liveSurface(surface) || format < 1 || !requestFits(request))
        return false;
    NativeWindow* window = surface->window;
    // A window's format can be set only once; a second call fails and leaves the window as it is.
    if (window->formatSet)
        return false;
    applyGlAttributes(request);
    const uint32_t flags = window->sdlFlags | SDL_WINDOW_OPENGL;
    // The attributes just applied take effect on a window created after them, so a new window is
    // made with the same title, place, size and flags plus OpenGL. The old window is destroyed
    // only once the new one exists, so a failure leaves the window as it was.
    SDL_Window* remade =
        SDL_CreateWindow(window->title.c_str(), window->x, window->y, window->width, window->height, flags);
    if (!remade)
        return false;
    SDL_DestroyWindow(window->sdl);
    window->sdl = remade;
    window->sdlFlags = flags;
    window->formatSet = true;
    return true;
}

GlRenderContext* createRenderContext(DrawingSurface* surface)
{
    if (fails(Win32Service::CREATE_CONTEXT) || !liveSurface(surface) || !surface->window->formatSet)
        return nullptr;
    // Creating makes current in SDL; here it must not, so the previous one comes back.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext made = SDL_GL_CreateContext(surface->window->sdl);
    // The previous pair is restored whether or not creation worked; when nothing was current
    // before, nothing is left current.
    if (previous)
        SDL_GL_MakeCurrent(previousWindow, previous);
    else
        SDL_GL_MakeCurrent(nullptr, nullptr);
    if (!made)
        return nullptr;
    GlRenderContext* context = new (std::nothrow) GlRenderContext{made, surface->window};
    if (!context) {
        SDL_GL_DeleteContext(made);
        return nullptr;
    }
    ++liveContexts;
    return context;
}

bool makeRenderContextCurrent(DrawingSurface* surface, GlRenderContext* context)
{
    // Both null releases the current context under its own failure flag; a null paired with a
    // non-null fails below.
    if (!surface && !context) {
        if (fails(Win32Service::RELEASE_CURRENT))
            return false;
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    }
    if (fails(Win32Service::MAKE_CURRENT) || !liveSurface(surface) || !context || !surface->window->formatSet)
        return false;
    return SDL_GL_MakeCurrent(surface->window->sdl, context->context) == 0;
}

bool deleteRenderContext(GlRenderContext* context)
{
    if (fails(Win32Service::DELETE_CONTEXT) || !context)
        return false;
    SDL_GL_DeleteContext(context->context);
    delete context;
    --liveContexts;
    stopVideoWhenUnused();
    return true;
}

int liveRenderContextCount()
{
    return liveContexts;
}

uint32_t defaultWindowProcedure(NativeWindow* /*window*/, const WindowMessage& /*message*/)
{
    return 0;
}

void postQuitRequest(int /*exitCode*/)
{
    // The quit arrives as an SDL_QUIT event on the queue; the exit code is dropped.
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The virtual-key code of an SDL scancode, 0 for keys outside the table.
static uint32_t virtualKeyFromScancode(int scancode)
{
    // Letters, digits and function keys map by offset: SDL_SCANCODE_C gives 'C', and
    // SDL_SCANCODE_F3 gives VIRTUAL_KEY_F1 + 2.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + static_cast<uint32_t>(scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + static_cast<uint32_t>(scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VIRTUAL_KEY_F1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_F1);
    switch (scancode) {
    // SDL orders 0 after 9, so it lies outside the 1 to 9 range above.
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VIRTUAL_KEY_RETURN;
    case SDL_SCANCODE_ESCAPE: return VIRTUAL_KEY_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VIRTUAL_KEY_BACKSPACE;
    case SDL_SCANCODE_TAB: return VIRTUAL_KEY_TAB;
    case SDL_SCANCODE_SPACE: return VIRTUAL_KEY_SPACE;
    case SDL_SCANCODE_LEFT: return VIRTUAL_KEY_LEFT;
    case SDL_SCANCODE_UP: return VIRTUAL_KEY_UP;
    case SDL_SCANCODE_RIGHT: return VIRTUAL_KEY_RIGHT;
    case SDL_SCANCODE_DOWN: return VIRTUAL_KEY_DOWN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VIRTUAL_KEY_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VIRTUAL_KEY_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VIRTUAL_KEY_ALT;
    default: return 0;
    }
}

// Clamps to 0..65535 so that width and height each fit a 16-bit half of the packed size.
static uint32_t clamp16(int v)
{
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v));
}

bool translateSdlEvent(const SDL_Event& event, WindowMessage& message)
{
    message = {WindowMessageKind::OTHER, 0, 0};
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const uint32_t key = virtualKeyFromScancode(event.key.keysym.scancode);
        if (key == 0)
            return false;
        message.kind = event.type == SDL_KEYDOWN ? WindowMessageKind::KEY_DOWN : WindowMessageKind::KEY_UP;
        message.code = key;
        return true;
    }
    if (event.type != SDL_WINDOWEVENT)
        return false;
    // The low word carries the active state and the high word the minimised flag, so a minimise
    // reports inactive with the flag set.
    constexpr uint32_t MINIMISED = 1u << 16;
    constexpr uint32_t ACTIVE = 1u;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        message = {WindowMessageKind::ACTIVATE, ACTIVE, 0};
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        message = {WindowMessageKind::ACTIVATE, 0, 0};
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        message = {WindowMessageKind::ACTIVATE, MINIMISED, 0};
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        message = {WindowMessageKind::CLOSE, 0, 0};
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Width goes in the low 16 bits and height in the high 16 bits: 800x600 packs as
        // 0x02580320.
        message = {WindowMessageKind::SIZE, 0, clamp16(event.window.data1) | (clamp16(event.window.data2) << 16)};
        return true;
    default:
        return false;
    }
}

void failWin32Service(Win32Service service, bool fail)
{
    failing[static_cast<int>(service)] = fail;
}

void resetWin32ServiceFailures()
{
    for (bool& f : failing)
        f = false;
}
