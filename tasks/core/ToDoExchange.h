#pragma once

namespace tasks {

class ToDoDocument;

// The to-do list's File > Synchronize..., Import... and Export...: the host's
// workflows with the to-do texts, its seven exchange columns, its import reader and
// its exporter.
class ToDoExchange {
public:
    static void Synchronize(ToDoDocument& doc);
    static void Import(ToDoDocument& doc);
    static void Export(ToDoDocument& doc);

    // Binds the three File items to doc's commands for a window of doc that has come
    // to the front (it unbinds them as it leaves).
    static void BindFileItems(ToDoDocument& doc, const void* window);
};

}  // namespace tasks
