/*
 * Carries a data set's state changes and data events to the links attached to a source. The source
 * caches the state it reports, dsInactive while disabled or without a data set, and each link
 * works out its active and editing flags from that cache. A state event makes both recompute;
 * other events pass only while the source is active, reaching the links before the source's own
 * handlers. Source and link hold plain pointers to each other, so each destructor undoes the
 * connection.
 */
#include "platform/db/DataSource.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

// ---- TDataSource --------------------------------------------------------------------------

TDataSource::TDataSource(TComponent *owner) : TComponent(owner) {}

TDataSource::~TDataSource()
{
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    // Links are not owned and may outlive the source. Their flags are cleared directly, so neither
    // ActiveChanged nor EditingChanged runs here.
    for (TDataLink *l : FLinks) {
        l->FDataSource = nullptr;
        l->FActive = l->FEditing = false;
    }
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    FDataSet = dataSet;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        FreeNotification(FDataSet);
    }
    NotifyState();
}

void TDataSource::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDataSet) {
        FDataSet = nullptr;
        NotifyState();
    }
}

void TDataSource::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    NotifyState();
}

void TDataSource::Edit()
{
    if (FAutoEdit && FDataSet && FDataSet->FState == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::NotifyState()
{
    const TDataSetState state = FEnabled && FDataSet ? FDataSet->FState : dsInactive;
    if (state == FState)
        return;
    const TDataSetState prior = FState;
    // Stored before anyone is told, because each link's UpdateState reads FState back from the
    // source.
    FState = state;
    // Walks a copy, since a handler may attach or detach links and so change FLinks during the
    // loop.
    for (TDataLink *l : std::vector<TDataLink *>(FLinks))
        l->DataEvent(deUpdateState, nullptr);
    if (OnStateChange)
        OnStateChange(this);
    // Leaving dsInactive makes a record available: dsInactive to dsBrowse raises both events,
    // dsBrowse to dsEdit only OnStateChange.
    if (prior == dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, TField *field)
{
    if (event == deUpdateState) {
        NotifyState();
        return;
    }
    if (FState == dsInactive)
        return;
    for (TDataLink *l : std::vector<TDataLink *>(FLinks))
        l->DataEvent(event, field);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::AddLink(TDataLink *link)
{
    FLinks.push_back(link);
}

void TDataSource::RemoveLink(TDataLink *link)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
}

// ---- TDataLink ----------------------------------------------------------------------------

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = source;
    if (FDataSource)
        FDataSource->AddLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    UpdateState();
}

bool TDataLink::Edit()
{
    if (FDataSource && !FReadOnly)
        FDataSource->Edit();
    // FEditing is not set here but in UpdateState, once the source's state event arrives, so a
    // refused edit returns false.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While UpdateData writes into the field, the resulting change events must not call
    // RecordChanged and reload the control. The guard clears the flag even when UpdateData throws.
    FUpdating = true;
    TScopeExit restore([&] { FUpdating = false; });
    UpdateData();
}

void TDataLink::UpdateState()
{
    const bool active = FDataSource && FDataSource->FState != dsInactive;
    if (active != FActive) {
        FActive = active;
        // Runs before FEditing is refreshed, so an override still sees the earlier Editing() value
        // here.
        ActiveChanged();
    }
    const bool editing =
        active && !FReadOnly && (FDataSource->FState == dsEdit || FDataSource->FState == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField *field)
{
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive)
        return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(field);
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(0);
        break;
    case deLayoutChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(field);
        break;
    case deRowsRead:
        RowsRead();
        break;
    default:
        break;
    }
}
