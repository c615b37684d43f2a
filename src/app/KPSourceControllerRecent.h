#pragma once

#include "app/KPDocumentSourceController.h"

#include <QImage>
#include <QList>
#include <optional>

class QListWidget;

// The start screen's "Recent": the recently opened documents with the
// preview each package stores, one to reopen. Only the preview entry of a
// package is read, so a long list of large documents shows as fast as a
// short one.
class KPSourceControllerRecent : public KPDocumentSourceController
{
    Q_OBJECT

public:
    struct RecentItem
    {
        QString path;
        QString title;
        // The file's icon until the package's preview has been read.
        QImage image;
        bool previewRead = false;
    };

    explicit KPSourceControllerRecent(QObject *parent = nullptr);
    ~KPSourceControllerRecent() override;

    // Built on first request: titles are file names without extension, a
    // repeated one followed by " — " and its folder's name. The previews are
    // read after the grid has shown, one per turn of the run loop.
    QList<RecentItem> recentItems();
    // Reads every preview still missing now.
    void readPreviews();
    void refreshRecentItems() { _recentItems.reset(); }
    // Chooses the document at that index of the grid; false when out of range.
    bool selectItemAtIndex(qsizetype index);
    QListWidget *grid() const { return _recentImageView; }

    void applyDocumentSource(QObject *sender) override;
    bool canApplyDocumentSource() const override { return !selectedDocumentURL().isEmpty(); }
    QIcon iconForSource() const override;
    QString iconDescriptionForSource() const override;
    QString descriptionForSource() const override;
    QString descriptionActionForSource() const override;
    QString titleForSource() const override;
    void updateUI() override;
    void reloadUI() override { updateUI(); }

protected:
    QWidget *makeView() override;

private:
    // Reads the next missing preview and shows it; false when none is left.
    bool readNextPreview();
    void schedulePreviews();

    QListWidget *_recentImageView = nullptr;
    std::optional<QList<RecentItem>> _recentItems;
    bool _filling = false;
};
