#include "design/prompt_help.h"

#include "design/number_texts.h"

namespace stp {

namespace {

// A decimal in the user's regional notation.
std::string Dec(double value, const std::string& sep) { return GeneralText(value, sep); }

// "Als Anteil eingeben: 0,5 % = 0,005." — the percentages users think in,
// next to the fraction the program expects.
std::string AsFraction(const char* what, double percent, const std::string& sep) {
    return std::string(" Als ") + what + " eingeben: " + Dec(percent, sep) + " % = " + Dec(percent / 100.0, sep) + ".";
}

std::string Range(double lower, double upper, const std::string& sep) {
    return " Bereich " + Dec(lower, sep) + " bis " + Dec(upper, sep) + ".";
}

}  // namespace

std::string PromptHelp(const std::string& title, const std::string& sep) {
    // The design points.
    if (title == "Eingabe palpha=")
        return "Anteil fehlerhafter Einheiten, bei dem ein Los mit Wahrscheinlichkeit mindestens 1 − alpha "
               "angenommen werden soll." +
               AsFraction("Anteil", 0.5, sep) + Range(0, 1, sep);
    if (title == "Eingabe pbeta=")
        return "Anteil fehlerhafter Einheiten, bei dem ein Los mit Wahrscheinlichkeit höchstens beta angenommen "
               "werden soll; größer als palpha." +
               AsFraction("Anteil", 3, sep) + Range(0, 1, sep);
    if (title == "Eingabe alpha=")
        return "Herstellerrisiko: Wahrscheinlichkeit, mit der ein Los mit dem Anteil palpha abgelehnt werden darf." +
               AsFraction("Wahrscheinlichkeit", 5, sep) + Range(0, 0.2, sep);
    if (title == "Eingabe beta=")
        return "Abnehmerrisiko: Wahrscheinlichkeit, mit der ein Los mit dem Anteil pbeta angenommen werden darf." +
               AsFraction("Wahrscheinlichkeit", 10, sep) + Range(0, 0.2, sep);
    if (title == "Eingabe N=") return "Losumfang: Anzahl der Einheiten im Los (Stück). Ganze Zahl ab 1.";

    // The double plan search.
    if (title == "Eingabe Faktor=")
        return "Verhältnis der zweiten zur ersten Stichprobe: n2 = Faktor · n1. Ganze Zahl von 1 bis 10.";

    // An entered single plan.
    if (title == "Eingabe n=")
        return "Stichprobenumfang: Anzahl der geprüften Einheiten (Stück). Ganze Zahl, größer als c und kleiner "
               "als N.";
    if (title == "Eingabe c=")
        return "Annahmezahl: Das Los wird angenommen, wenn die Stichprobe höchstens c fehlerhafte Einheiten "
               "enthält. Ganze Zahl von 0 bis n − 1.";

    // An entered double plan.
    if (title == "Eingabe n1=")
        return "Umfang der ersten Stichprobe (Stück). Ganze Zahl, größer als c2; n1 + n2 kleiner als N.";
    if (title == "Eingabe n2=")
        return "Umfang der zweiten Stichprobe (Stück); sie wird nur gezogen, wenn die erste weder zur Annahme noch "
               "zur Ablehnung führt. Ganze Zahl ab 1; n1 + n2 kleiner als N.";
    if (title == "Eingabe c1=")
        return "Annahmezahl der ersten Stichprobe: Annahme, wenn sie höchstens c1 fehlerhafte Einheiten enthält. "
               "Ganze Zahl ab 0, kleiner als c2.";
    if (title == "Eingabe c2=")
        return "Ablehnung nach der ersten Stichprobe, wenn sie mehr als c2 fehlerhafte Einheiten enthält. Ganze "
               "Zahl, größer als c1 und kleiner als n1.";
    if (title == "Eingabe c3=")
        return "Annahmezahl beider Stichproben zusammen: Annahme, wenn sie zusammen höchstens c3 fehlerhafte "
               "Einheiten enthalten. Ganze Zahl von c2 bis n1 + n2 − 1.";

    // The function tables.
    if (title == "Eingabe Endwert p=")
        return "Größter Anteil fehlerhafter Einheiten der Tabelle; sie beginnt bei 0." +
               AsFraction("Anteil", 50, sep) + " Bereich über 0 bis 1.";
    if (title == "Eingabe nstuetz=")
        return "Anzahl der Tabellenzeilen (Stützstellen) bis zum Endwert; Schrittweite Endwert / nstuetz, "
               "mindestens 1/N. Ganze Zahl ab 1.";
    return {};
}

}  // namespace stp
