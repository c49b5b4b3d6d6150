#pragma once
// Ruk_CRowList<RowClass>: the base of a record set whose read appends a copy of
// each record, as a new RowClass, to the query parameter's result list. It
// carries what such classes otherwise each repeat: the constructor that
// says a read needs a result list (requiresResultList_), and the
// WorkOnTheRecord that copies the bound members into a new row. A class
// derives from it with itself as RowClass and takes its constructor over:
//
//   class Ruk_CTDefines : public Ruk_CRowList<Ruk_CTDefines> {
//   public:
//       RUK_DECLARE_RUNTIME_CLASS(Ruk_CTDefines)
//       using Ruk_CRowList::Ruk_CRowList;
//       void DoFieldExchange(Ruk_CFieldExchange& fx) override;
//       ...
//   };
#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_RowWrite.h"

template <class RowClass>
class Ruk_CRowList : public Ruk_CGrid {
public:
    explicit Ruk_CRowList(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr)
        : Ruk_CGrid(db, server) {
        requiresResultList_ = true;
    }

    // Appends a copy of the record to the result list.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override {
        ruk_row::AppendCopy(static_cast<RowClass&>(*this), qp);
    }
};
