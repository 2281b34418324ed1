/*
 * Pairs a printable name with a function that returns a dialog resource, so a test can loop over
 * the program's dialogs and name the one that broke a rule. The table holds function addresses,
 * not resources: a dialog is asked for when the test calls the entry's function. Two dialogs need
 * the packet formats as an argument, so small wrappers without parameters stand in for them and
 * keep the object they build.
 */
#pragma once
// Every dialog resource of the program, by a name for the test's trace: the
// tests that hold each dialog to a rule (its help page, its labels' fit)
// walk this one table, so a new dialog is added here once.

#include "accessories/phone_list.h"
#include "accessories/printing.h"
#include "accessories/sounds_dialog.h"
#include "compose/character_picker.h"
#include "compose/send.h"
#include "compose/signatures.h"
#include "compose/spell_dialog.h"
#include "compose/tagline_dialogs.h"
#include "databases/database_manager.h"
#include "databases/new_routes_dialog.h"
#include "databases/overview.h"
#include "databases/pack_dialog.h"
#include "databases/router.h"
#include "databases/search_all.h"
#include "databases/search_dialog.h"
#include "databases/twits.h"
#include "display/colors_dialog.h"
#include "model/dialog_resource.h"
#include "packets/packet_manager.h"
#include "packets/reply_export.h"
#include "packets/text_files.h"
#include "qwk/conference_select.h"
#include "settings/mail_run_setup_dialog.h"
#include "settings/paths_dialog.h"
#include "settings/system_dialog.h"
#include "shell/packet_formats.h"
#include "transfer/mail_run_dialog.h"

namespace ks::test {

// The two dialogs laid out for the registered packet formats.
inline const model::DialogResource& packetManagerResource() {
    // Built on the first call from the formats returned at that moment. Later calls hand out the
    // same object, so the reference stays valid for the rest of the run.
    static const model::DialogResource r = packets::packetManagerDialog(shell::packetFormats());
    return r;
}
inline const model::DialogResource& replyExportResource() {
    static const model::DialogResource r = packets::replyExportDialog(shell::packetFormats());
    return r;
}

// The name goes into a test's messages; the function must be called to get at the resource itself.
struct NamedResource {
    const char* name;
    const model::DialogResource& (*resource)();
};

// Names and function addresses are constants, so the table is ready before any dynamic
// initialisation and builds no dialog. An entry's function must take no arguments and return a
// const reference; a dialog that needs arguments gets a wrapper like the two above.
inline constexpr NamedResource kDialogResources[] = {
    {"packet manager", packetManagerResource},
    {"bulletins", packets::bulletinsDialog},
    {"outbox/rep manager", replyExportResource},
    {"select conferences", qwk::conferenceSelectDialog},
    {"send", compose::sendDialog},
    {"steal tagline", compose::stealDialog},
    {"tagline manager", compose::taglineManagerDialog},
    {"signature manager", compose::signatureDialog},
    {"spell check", compose::spellDialog},
    {"character picker", compose::characterPickerDialog},
    {"colours", display::colorsDialog},
    {"database manager", databases::databaseDialog},
    {"pack", databases::packDialog},
    {"router", databases::routerDialog},
    {"route new conferences", databases::newRoutesDialog},
    {"search", databases::searchDialog},
    {"search results of all folders", databases::allFoldersDialog},
    {"overview", databases::overviewDialog},
    {"twits", databases::twitsDialog},
    {"sounds", accessories::soundsDialog},
    {"phone list", accessories::phoneDialog},
    {"printing", accessories::printDialog},
    {"setup paths", settings::pathsDialog},
    {"setup system", settings::systemDialog},
    {"setup mail run", settings::mailRunSetupDialog},
    {"mail run", transfer::mailRunDialog},
    {"mail run password", transfer::passwordDialog},
};

} // namespace ks::test
