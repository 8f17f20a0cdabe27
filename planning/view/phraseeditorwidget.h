#pragma once
// One phrase editor of the display settings dialog: the available elements, the chosen
// elements in phrase order, and the buttons that add, remove and move them.

#include <QFrame>
#include <QStringList>

class QListWidget;
class QToolButton;

class PhraseEditor : public QFrame {
    Q_OBJECT
public:
    // index 0 edits the bar phrase, 1 the bubble phrase; controls are named Name_index.
    PhraseEditor(int index, QWidget *parent);

    void LoadPhraseElements(const QStringList &names);
    void setPhrase(const QString &phrase);
    QString phrase() const;
    QStringList chosen() const;

    void AjoutElement_Click();
    void SuppElement_Click();
    void VERSHAUTLIB_Click();
    void VERSBASLIB_Click();
    void selectFirstItems();

    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QToolButton *AjoutElement = nullptr, *SuppElement = nullptr, *VERSHAUTLIB = nullptr, *VERSBASLIB = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int m_index;
};
