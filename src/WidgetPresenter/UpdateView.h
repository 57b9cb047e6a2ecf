#pragma once

// Pages of the update dialog.
enum UpdatePage {
    Newest = 0, // this version is current
    Updatable = 1, // a newer version exists
    Updating = 2, // download progress with cancel
    CheckFailed = 3, // the version check did not get an answer
    UpdateFailed = 4, // the downloaded installer was refused (shown on the check-failed page)
};

// What the update presenter drives; implemented by both update dialogs.
// The presenter never deletes its view, so no virtual destructor here.
class UpdateView
{
public:
    virtual void showPage(int page) = 0;
    // Size of the whole download in bytes, -1 while the server gave none.
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void toHide() = 0;

protected:
    ~UpdateView() = default;
};
