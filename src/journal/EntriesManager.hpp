#pragma once
// EntriesManager: the entries panel's rows. While the panel is shown it holds one row
// (EntryManager) per live entry of the cache, in cache order, made by `rowTemplate` inside
// `container`; hiding the panel destroys them. Laid out by BuildJournalScene; the journal
// screen calls Reload. Main thread only.

#include <functional>
#include <vector>

#include "engine/core/Controller.hpp"

class EntryManager;

class EntriesManager : public engine::core::Controller {
  public:
    using Node = engine::core::Node;

    // Makes one hidden row under the given parent; the row is shown once its entry is set.
    std::function<EntryManager&(Node& parent)> rowTemplate;
    Node* container = nullptr;
    std::vector<EntryManager*> rows;
    // Called after the rows were built, with their number (the layout sizes its scroll view).
    std::function<void(int)> onRowsBuilt;

    void Reload();

    void on_enable() override;
    void on_disable() override;
    void on_application_quit() override;

  private:
    void Build();
    void DestroyRows();
};
