#pragma once
// Keeps one copy of the program running per user and desktop. The key is fixed,
// so copies started from differently named files still exclude each other; the
// desktop is part of the name, so a copy on another display or in another login
// runs on its own instead of handing over to a window its user cannot see.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // Holds the name SingleInstanceName(key) once AnotherIsRunning found no other copy.
    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another copy is running; that copy has then been asked to come to the front.
    bool AnotherIsRunning();
    QString ServerName() const { return m_name; }

signals:
    // Another copy asked this one to come to the front.
    void activateRequested();
    // The updater asked this copy to end, as its close box would end it, asking nothing. Only
    // a process of the same user is heard: the name can be reached by any local account. And
    // only while the updater still waits for the end (this copy has answered it that it ends):
    // one that gave up before this copy took its request would not start it again.
    void endRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
