#pragma once

class QSqlRecord;

// The editor of an element of a grouped reference book, as the book window opens it for a copy,
// a change or a view.
class ElementEditor {
public:
    virtual ~ElementEditor() = default;
    // Fills the fields from the element's row.
    virtual void fillFrom(const QSqlRecord& record) = 0;
    // A read-only view: the fields show the element, nothing can be saved.
    virtual void setViewMode() = 0;
};
