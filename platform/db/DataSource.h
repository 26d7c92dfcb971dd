// TDataSource and TDataLink, through which data-aware controls and detail queries follow a
// data set.
#pragma once

#include "platform/db/DBTypes.h"
#include "platform/rtl/Export.h"

#include <vector>

// Connects data-aware controls and detail data sets to a data set.
class ORLEX_PLATFORM_API TDataSource : public TComponent {
    ORLEX_CLASS(TDataSource)
public:
    explicit TDataSource(TComponent *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool autoEdit) { FAutoEdit = autoEdit; }

    TDataSetState State() const { return FState; }
    // Puts the data set into edit when AutoEdit allows it.
    void Edit();

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField *field);
    void NotifyState();
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);

    TDataSet *FDataSet = nullptr;
    bool FEnabled = true, FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink *> FLinks;
};

// What a data-aware control (or a detail query) overrides to follow its data source.
class ORLEX_PLATFORM_API TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // Puts the data set into edit (when the source allows); true when it is then editing.
    bool Edit();
    // Called before a post: the control writes its text into the field.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void RecordChanged(TField *field) {}
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField *field) {}
    // Rows read after those the data set showed (a data set reading on demand, Rows()).
    virtual void RowsRead() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, TField *field);
    void UpdateState();

    TDataSource *FDataSource = nullptr;
    bool FActive = false, FEditing = false, FReadOnly = false, FUpdating = false;
};
