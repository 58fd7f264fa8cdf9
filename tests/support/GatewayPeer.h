#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The stand-in for the SMS gateway service: tests/smsgateway/gateway_peer.py on 127.0.0.1.
// A test program that includes this defines PYTHON3_PROGRAM and GATEWAY_PEER_SCRIPT.
namespace testing_peers {

// Started by the constructor, stopped with this object.
class GatewayPeer {
public:
    explicit GatewayPeer(const QStringList& tlsArguments = {})
    {
        m_process.start(QStringLiteral(PYTHON3_PROGRAM),
                        QStringList{QStringLiteral(GATEWAY_PEER_SCRIPT), QStringLiteral("--dir"), m_dir.path()}
                            + tlsArguments);
        while (m_process.waitForStarted() && !m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~GatewayPeer() { stop(); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    int port() const { return m_port; }
    QString address(const QString& scheme = QStringLiteral("http")) const
    {
        return scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_port);
    }

    // repeat: the body is sent that many times over, as one answer.
    void answer(int status, const QString& body, int delayMs = 0, int repeat = 1)
    {
        QFile file(m_dir.filePath(QStringLiteral("answer.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"status", status}, {"body", body}, {"delay_ms", delayMs}, {"repeat", repeat}})
                       .toJson());
    }

    // Answers for the next requests in turn, each 200 with its body; the last one stays.
    void answers(const QStringList& bodies)
    {
        QJsonArray list;
        for (const QString& body : bodies)
            list.append(QJsonObject{{"status", 200}, {"body", body}});
        QFile file(m_dir.filePath(QStringLiteral("answer.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(list).toJson());
    }

    // Raw requests in the order received.
    QList<QByteArray> requests() const
    {
        QList<QByteArray> raw;
        for (;;) {
            QFile file(m_dir.filePath(QStringLiteral("request-%1.raw").arg(raw.size() + 1)));
            if (!file.open(QIODevice::ReadOnly))
                return raw;
            raw.append(file.readAll());
        }
    }

    QByteArray lastBody() const
    {
        const QList<QByteArray> raw = requests();
        return raw.isEmpty() ? QByteArray() : raw.last().mid(raw.last().indexOf("\r\n\r\n") + 4);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testing_peers
