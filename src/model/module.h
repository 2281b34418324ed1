#pragma once
// A module of the main window: one subject (the current folder, the packet
// workflow, the display, composition, ...) that owns its run-time state and
// binds its own commands, buttons and list notices in the command map. The
// application makes the modules in order and hands every window event and
// every step of start-up and shutdown to each of them in that order; a module
// answers the ones that concern it.

#include "platform/canvas.h"
#include "platform/dialog.h"

namespace ks::model {

class Module {
  public:
    virtual ~Module() = default;

    // Start-up, once the configuration is read and the window is placed.
    virtual void started() {}
    // Once every module has started: the first thing the user sees happen
    // (the packet check of start-up).
    virtual void afterStart() {}
    // The data files of the start directory (routes, users, taglines, font),
    // read when the packet check at start-up asks for them.
    virtual void readDataFiles() {}
    // Shutdown, before the configuration record is written (the goodbye
    // screen) and after it (index files, the exit question).
    virtual void beforeSave() {}
    virtual void afterSave() {}

    virtual void onTimer(int timerId) { (void)timerId; }
    // Around every command: a menu item, key, picture button or list choice.
    virtual void beforeCommand() {}
    virtual void afterCommand() {}
    // The message text box changed.
    virtual void onEditChange() {}
    // Painting and clicks of the window itself (not of a child).
    virtual void onPaint(platform::Canvas& canvas) { (void)canvas; }
    virtual void onMouse(const platform::MouseEvent& event) { (void)event; }
};

} // namespace ks::model
