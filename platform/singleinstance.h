#pragma once
// Keeps one copy of the program running per user. The key is fixed, so copies
// started from differently named files still exclude each other.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another copy is running; that copy has then been asked to come to the front.
    bool AnotherIsRunning();
    QString ServerName() const { return m_name; }

signals:
    // Another copy asked this one to come to the front.
    void activateRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
