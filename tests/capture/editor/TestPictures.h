#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

// Two lines of black text on white, large enough for any recogniser.
inline QImage twoLinesOfText()
{
    QImage image(560, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 60, QStringLiteral("Hello capture"));
    painter.drawText(20, 130, QStringLiteral("Second line"));
    return image;
}
