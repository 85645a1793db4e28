#pragma once
// Stands in for the main list: records what the import worker reports and answers the
// disc question the way a test asks.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <functional>

#include "DVDFilter.h"
#include "LoadingData.h"
#include "QDropWidget.h"

class ImportReceiver : public QObject
{
    Q_OBJECT
public:
    explicit ImportReceiver(QDropWidget* drop) : m_drop(drop)
    {
        connect(drop, &QDropWidget::emitExecuteState, this, &ImportReceiver::state);
        connect(drop, &QDropWidget::emitConvertItem, this, &ImportReceiver::item);
        connect(drop, &QDropWidget::emitExecuteFinished, this, &ImportReceiver::finished);
        connect(drop, &QDropWidget::emitRecheckFileFinished, this, &ImportReceiver::question,
                Qt::QueuedConnection);
    }

    // What the question's answer does before the worker is released; the default is OK
    // with the filter as set. Return false to leave the worker waiting.
    std::function<bool(bool includeDVD, bool encryptDVD)> onQuestion;

    QList<LoadingData> states;
    QList<ZqVideoConvertItem*> items;
    QList<QStringList> finishes;
    QList<QPair<bool, bool>> questions;

    // Starts an import and waits for its finish signal (not for a time); false when none came.
    bool run(const QStringList& paths, int timeoutMs = 60000)
    {
        const int before = finishes.size();
        m_drop->StartTraversalThread(paths);
        QDeadlineTimer deadline(timeoutMs);
        while (finishes.size() <= before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return finishes.size() == before + 1;
    }

    QList<double> progressOf(const QString& path) const
    {
        QList<double> out;
        for (const LoadingData& d : states)
            if (d.path == path)
                out << d.progress;
        return out;
    }

public slots:
    void state(LoadingData data) { states << data; }
    void item(ZqVideoConvertItem* it) { items << it; }
    void finished(QStringList failures) { finishes << failures; }
    void question(bool includeDVD, bool encryptDVD)
    {
        questions << qMakePair(includeDVD, encryptDVD);
        if (!onQuestion || onQuestion(includeDVD, encryptDVD))
            m_drop->answerRecheckFile();
    }

private:
    QDropWidget* m_drop;
};
