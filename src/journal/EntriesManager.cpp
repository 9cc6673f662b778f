/*
 * Creates and destroys the list's rows as the panel is enabled, disabled or reloaded, skipping
 * entries whose status is not exactly "published".
 */
#include "journal/EntriesManager.hpp"

#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "journal/EntryManager.hpp"

void EntriesManager::on_enable() {
    Build();
}
void EntriesManager::on_disable() {
    DestroyRows();
}
void EntriesManager::on_application_quit() {
    DestroyRows();
}

void EntriesManager::Reload() {
    DestroyRows();
    Build();
}

void EntriesManager::Build() {
    rows.clear();
    if (!container || !rowTemplate) return;
    for (Entry& entry : UserData::User().journal.entries) {
        if (entry.status != "published") continue;
        EntryManager& row = rowTemplate(*container);
        row.node().local_scale = {1, 1, 1};
        // The row gets the address of the cached entry, not a copy. This must come before
        // set_active, because the row fills its texts when it is enabled.
        row.SetValues(&entry, this);
        row.node().set_active(true);
        rows.push_back(&row);
    }
    if (onRowsBuilt) onRowsBuilt(static_cast<int>(rows.size()));
}

void EntriesManager::DestroyRows() {
    for (EntryManager* row : rows) row->node().destroy();
    rows.clear();
}
