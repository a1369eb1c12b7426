// "Add attribute to ...": the name and datatype of a new attribute of an
// object type, a method or an event. Each heir names its kind, offers its
// datatypes, creates by its rule and refreshes the window that opened it.
#pragma once

#include "dialogs/any_d.h"

class MM_ELEMENT_WITH_ATTRIBUTES;
class MM_DATATYPE;
class MM_EVENT;
class MM_METHOD;
class MM_OBJECT_TYPE;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SCROLL_LIST_MM_ELEMENT;

class ADD_ATTRIBUTE_W : public ANY_D {
    Q_OBJECT
public:
    MM_ELEMENT_WITH_ATTRIBUTES* mm_element;
    QWidget* parent_window;
    QVBoxLayout* form = nullptr;
    QLabel* name_title = nullptr;
    QLineEdit* name_field = nullptr;
    QLabel* datatype_title = nullptr;
    SCROLL_LIST_MM_ELEMENT* datatype_list = nullptr;
    QPushButton* add_button = nullptr;
    QPushButton* cancel_button = nullptr;

    // "object-type", "method" or "event".
    virtual QString kind_word() const = 0;
    void build_widgets() override { build_form(); }
    void build_form();
    void build_layout() override;
    // Every datatype of the model, in its order.
    void fill() override;
    void set_actions() override;
    virtual void add_attribute(const QString& name, MM_DATATYPE* datatype);
    virtual void refresh_parent() = 0;
    // With a datatype chosen: creates, refreshes the opener and closes,
    // whatever the engine answered.
    void on_add();
    void on_cancel() { reject(); }

protected:
    ADD_ATTRIBUTE_W(MM_ELEMENT_WITH_ATTRIBUTES* element, QWidget* parent);
    // Builds the title from the kind word and the element's name, then the
    // four steps; called by each heir's constructor.
    void make(MAIN_EVH* evh);
};

class ADD_O_TYPE_ATTRIBUTE_W : public ADD_ATTRIBUTE_W {
    Q_OBJECT
public:
    ADD_O_TYPE_ATTRIBUTE_W(MM_OBJECT_TYPE* o_type, MAIN_EVH* evh, QWidget* parent);
    QString kind_word() const override { return QStringLiteral("object-type"); }
    // The primitive datatypes only.
    void fill() override;
    // With the naming rule: refused or (with the rule off) empty names
    // create nothing.
    void add_attribute(const QString& name, MM_DATATYPE* datatype) override;
    void refresh_parent() override;
};

class ADD_METHOD_ATTRIBUTE_W : public ADD_ATTRIBUTE_W {
    Q_OBJECT
public:
    ADD_METHOD_ATTRIBUTE_W(MM_METHOD* method, MAIN_EVH* evh, QWidget* parent);
    QString kind_word() const override { return QStringLiteral("method"); }
    void refresh_parent() override;
};

class ADD_EVENT_ATTRIBUTE_W : public ADD_ATTRIBUTE_W {
    Q_OBJECT
public:
    ADD_EVENT_ATTRIBUTE_W(MM_EVENT* event, MAIN_EVH* evh, QWidget* parent);
    QString kind_word() const override { return QStringLiteral("event"); }
    void refresh_parent() override;
};
