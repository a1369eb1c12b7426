// The collection of the elements that go with an element to be deleted.
#pragma once

#include "model/mm_elements.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

using MM_ELEMENT_LIST = std::vector<MM_ELEMENT*>;

class AGC_COLLECTOR {
public:
    virtual ~AGC_COLLECTOR() = default;
    // A new list of the elements that go with e, e first.
    virtual MM_ELEMENT_LIST collect(MM_ELEMENT* e) const = 0;
};

class AGC_ATTRIBUTE : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_CONSTRAINT : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_COMMENT : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_TRANSITION : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_DATATYPE : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_STATE : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_ROLE_FSM : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_METHOD : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_DEPENDENCY : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_EVENT : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_INHERITANCE : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};
class AGC_O_TYPE : public AGC_COLLECTOR {
public:
    MM_ELEMENT_LIST collect(MM_ELEMENT* e) const override;
};

class COLLECT_GARBAGE_EVENT {
public:
    // The elements that go with e, e first and each once; no value when the
    // kind of e has no collector.
    std::optional<MM_ELEMENT_LIST> elements_to_delete(MM_ELEMENT* e) const;
    // The collector table: kind name to collector, one collector object per
    // family of kinds; built on first use and kept for the run.
    static const QHash<QString, const AGC_COLLECTOR*>& collectors();
    // The collector of a kind name, or null.
    static const AGC_COLLECTOR* collector_for(const QString& kind_name);
};

// Keeps the last occurrence of every element, in order.
MM_ELEMENT_LIST mm_without_duplicates(const MM_ELEMENT_LIST& list);
