#include "design/criteria_texts.h"

#include "design/number_texts.h"
#include "design/prompt_help.h"

namespace stp {

std::string CriterionName(Criterion criterion) {
    switch (criterion) {
        case Criterion::Aoql:
            return "aoql";
        case Criterion::FixedC:
            return "fixed-c";
        case Criterion::BestFaktor:
            return "best-faktor";
        case Criterion::Ltpd:
            break;
    }
    return "ltpd";
}

std::optional<Criterion> CriterionOfName(const std::string& name) {
    for (Criterion c : {Criterion::Ltpd, Criterion::Aoql, Criterion::FixedC, Criterion::BestFaktor})
        if (CriterionName(c) == name) return c;
    return std::nullopt;
}

std::string CriterionTitle(Criterion criterion) {
    switch (criterion) {
        case Criterion::Aoql:
            return "AOQL-Plan";
        case Criterion::FixedC:
            return "Annahmezahl vorgegeben";
        case Criterion::BestFaktor:
            return "Doppelplan mit bestem Faktor";
        case Criterion::Ltpd:
            break;
    }
    return "LTPD-Plan";
}

std::string CriterionDescription(Criterion criterion) {
    switch (criterion) {
        case Criterion::Aoql:
            return "Plan mit dem kleinsten mittleren Prüfumfang je Los bei pquer, dessen maximaler Durchschlupf "
                   "höchstens AOQL beträgt; abgelehnte Lose werden vollständig geprüft.";
        case Criterion::FixedC:
            return "Kleinster Stichprobenumfang, mit dem die vorgegebene Annahmezahl c den Abnehmerpunkt "
                   "einhält: L(pbeta) höchstens beta. c = 0 ergibt den Null-Fehler-Plan.";
        case Criterion::BestFaktor:
            return "Optimaler Doppelplan für Hersteller- und Abnehmerpunkt mit jedem Faktor von 1 bis 5; "
                   "markiert wird der mit dem kleinsten mittleren Stichprobenumfang bei palpha.";
        case Criterion::Ltpd:
            break;
    }
    return "Plan mit dem kleinsten mittleren Prüfumfang je Los bei pquer, der ein Los mit dem Anteil pt "
           "höchstens mit der Wahrscheinlichkeit beta annimmt; abgelehnte Lose werden vollständig geprüft.";
}

namespace {

std::string Fraction(double percent, const std::string& sep) {
    return " Als Anteil eingeben: " + GeneralText(percent, sep) + " % = " + GeneralText(percent / 100.0, sep) +
           ".";
}

std::string Probability(double percent, const std::string& sep) {
    return " Als Wahrscheinlichkeit eingeben: " + GeneralText(percent, sep) + " % = " +
           GeneralText(percent / 100.0, sep) + ".";
}

std::string Between(double lower, double upper, const std::string& sep) {
    return " Bereich " + GeneralText(lower, sep) + " bis " + GeneralText(upper, sep) + ".";
}

}  // namespace

std::string CriterionPromptHelp(Criterion criterion, const std::string& title, const std::string& sep) {
    if (title == kPromptPt)
        return "Rückzuweisende Qualitätsgrenzlage (LTPD): Anteil fehlerhafter Einheiten, bei dem ein Los mit "
               "Wahrscheinlichkeit höchstens beta angenommen werden darf; größer als pquer." +
               Fraction(4, sep) + Between(0, 1, sep);
    if (title == kPromptPbar)
        return "Mittlerer Anteil fehlerhafter Einheiten der Fertigung (Prozessmittel), bei dem der mittlere "
               "Prüfumfang je Los am kleinsten sein soll; kleiner als " +
               std::string(criterion == Criterion::Aoql ? "AOQL." : "pt.") + Fraction(1, sep) + Between(0, 1, sep);
    if (title == kPromptAoql)
        return "Grenze für den maximalen Durchschlupf (AOQL): Anteil fehlerhafter Einheiten, den die Lose nach "
               "der Prüfung im Mittel höchstens enthalten dürfen, wenn abgelehnte Lose vollständig geprüft und "
               "fehlerhafte Einheiten ersetzt werden; größer als pquer." +
               Fraction(2, sep) + Between(0, 1, sep);
    if (criterion == Criterion::Ltpd && title == "Eingabe beta=")
        return "Abnehmerrisiko: Wahrscheinlichkeit, mit der ein Los mit dem Anteil pt angenommen werden darf." +
               Probability(10, sep) + Between(0, 0.2, sep);
    if (criterion == Criterion::FixedC && title == "Eingabe c=")
        return "Vorgegebene Annahmezahl: Das Los wird angenommen, wenn die Stichprobe höchstens c fehlerhafte "
               "Einheiten enthält; 0 für einen Null-Fehler-Plan. Beim Doppelplan die Annahmezahl c1 der ersten "
               "Stichprobe. Ganze Zahl von 0 bis N − 1.";
    if (criterion == Criterion::FixedC && (title == "Eingabe palpha=" || title == "Eingabe alpha="))
        return PromptHelp(title, sep) + " Nur für den Bericht: der Plan wird nach dem Abnehmerpunkt bemessen.";
    return PromptHelp(title, sep);
}

}  // namespace stp
