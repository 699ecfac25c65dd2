#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace vexa::ui {

// The parts both job strips are made of, named so that tests find them.
inline QLineEdit* stripField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

inline QPushButton* stripButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace vexa::ui
