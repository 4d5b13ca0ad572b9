<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="de_DE">
<context>
    <name>AxisSteps</name>
    <message>
        <source>,</source>
        <comment>thousands separator of axis numbers</comment>
        <translation> </translation>
    </message>
</context>
<context>
    <name>ControlChartView</name>
    <message>
        <source>Subgroup mean</source>
        <translation>Mittelwert der Untergruppe</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Spannweite</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Standardabweichung</translation>
    </message>
    <message>
        <source>EWMA</source>
        <translation>EWMA</translation>
    </message>
    <message>
        <source>CUSUM C+</source>
        <translation>CUSUM C+</translation>
    </message>
    <message>
        <source>CUSUM C−</source>
        <translation>CUSUM C−</translation>
    </message>
    <message>
        <source>Individuals</source>
        <translation>Einzelwerte</translation>
    </message>
    <message>
        <source>Moving range</source>
        <translation>Gleitende Spannweite</translation>
    </message>
    <message>
        <source>Ch%1</source>
        <translation>K%1</translation>
    </message>
    <message>
        <source>Control chart</source>
        <translation>Regelkarte</translation>
    </message>
</context>
<context>
    <name>OverlayChart</name>
    <message>
        <source>1 stroke</source>
        <translation>1 Hub</translation>
    </message>
    <message>
        <source>%1 strokes</source>
        <translation>%1 Hübe</translation>
    </message>
    <message>
        <source>, %1 OUT; band of a reference learned from %2 strokes (K %3, T %4°, M %5%)</source>
        <translation>, %1 AUS; Band einer aus %2 Hüben gelernten Referenz (K %3, T %4°, M %5%)</translation>
    </message>
    <message>
        <source>; no reference</source>
        <translation>; keine Referenz</translation>
    </message>
    <message>
        <source>Crank angle (°)</source>
        <translation>Kurbelwinkel (°)</translation>
    </message>
    <message>
        <source>Ch%1</source>
        <translation>K%1</translation>
    </message>
    <message>
        <source>%1, Ch%2%3</source>
        <translation>%1, K%2%3</translation>
    </message>
    <message>
        <source>: OUT</source>
        <translation>: AUS</translation>
    </message>
</context>
<context>
    <name>OverlayWindow</name>
    <message>
        <source>PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf</source>
        <translation>PNG-Bild (*.png)|*.png|SVG-Zeichnung (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Überlagerung</translation>
    </message>
    <message>
        <source>Angle windows of</source>
        <translation>Winkelfenster von</translation>
    </message>
    <message>
        <source>Ch%1</source>
        <translation>K%1</translation>
    </message>
    <message>
        <source>Start (°)</source>
        <translation>Anfang (°)</translation>
    </message>
    <message>
        <source>End (°)</source>
        <translation>Ende (°)</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>&amp;Apply Windows</source>
        <translation>Fenster &amp;übernehmen</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>A window's low limit is met when the curve reaches it somewhere in the window, its high limit when the curve never exceeds it there. Leave a row empty for no window.</source>
        <translation>Die untere Grenze eines Fensters ist erfüllt, wenn die Kurve sie irgendwo im Fenster erreicht, die obere, wenn die Kurve sie dort nie überschreitet. Eine leere Zeile heißt: kein Fenster.</translation>
    </message>
    <message>
        <source>No reference: learn one from good strokes or open one in the Trend window to see its band and edit its angle windows.</source>
        <translation>Keine Referenz: Lernen Sie eine aus guten Hüben oder öffnen Sie eine im Trendfenster, um ihr Band zu sehen und ihre Winkelfenster zu bearbeiten.</translation>
    </message>
    <message>
        <source>W%1: "%2" is not a number.</source>
        <translation>F%1: „%2“ ist keine Zahl.</translation>
    </message>
    <message>
        <source>W%1: a window needs a start and an end angle.</source>
        <translation>F%1: Ein Fenster braucht einen Anfangs- und einen Endwinkel.</translation>
    </message>
    <message>
        <source>Export Overlay</source>
        <translation>Überlagerung exportieren</translation>
    </message>
    <message>
        <source>%1 could not be written:
%2</source>
        <translation>%1 konnte nicht geschrieben werden:
%2</translation>
    </message>
</context>
<context>
    <name>SchedulePanel</name>
    <message>
        <source>AUTO  SCHEDULE ON</source>
        <translation>AUTO-ZEITPLAN AN</translation>
    </message>
    <message>
        <source>SCHEDULED </source>
        <translation>GEPLANT </translation>
    </message>
    <message>
        <source>EVERY</source>
        <translation>ALLE</translation>
    </message>
    <message>
        <source>MIN.</source>
        <translation>MIN.</translation>
    </message>
    <message>
        <source>NEXT BACKUP MIN. LEFT </source>
        <translation>NÄCHSTE SICHERUNG IN MIN. </translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>SignatureChart</name>
    <message>
        <source>Drag a rectangle to zoom in; right-click for the full view</source>
        <translation>Rechteck ziehen zum Vergrößern; Rechtsklick für die ganze Ansicht</translation>
    </message>
    <message>
        <source>Load Signature</source>
        <translation>Kraftsignatur</translation>
    </message>
    <message>
        <source>Angle (deg)</source>
        <translation>Winkel (Grad)</translation>
    </message>
    <message>
        <source>Ton</source>
        <translation>Presskraft (t)</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Weg</translation>
    </message>
    <message>
        <source>Wave %1 : Ch%2</source>
        <translation>Welle %1 : K%2</translation>
    </message>
</context>
<context>
    <name>TFm_ASSetup</name>
    <message>
        <source>ZRD wave file (*.)|*.</source>
        <translation>ZRD-Wellendatei (*.)|*.</translation>
    </message>
    <message>
        <source>Comma Delimited File (*.csv)|*.csv</source>
        <translation>Kommagetrennte Datei (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>Auto Backup Time Inerval</source>
        <translation>Sicherungsintervall</translation>
    </message>
    <message>
        <source>Every</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Load From Directory</source>
        <translation>Laden aus Ordner</translation>
    </message>
    <message>
        <source>Save To Directory</source>
        <translation>Speichern in Ordner</translation>
    </message>
    <message>
        <source>Auto Schedule Configuration</source>
        <translation>Auto-Zeitplan einrichten</translation>
    </message>
    <message>
        <source>Choose the load directory</source>
        <translation>Ordner zum Laden wählen</translation>
    </message>
    <message>
        <source>Choose the save directory and prefix</source>
        <translation>Ordner und Präfix zum Speichern wählen</translation>
    </message>
    <message>
        <source>Select a Directory to Load From</source>
        <translation>Ordner zum Laden auswählen</translation>
    </message>
    <message>
        <source>Select a Directory to Save to</source>
        <translation>Ordner zum Speichern auswählen</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TFm_Cmain</name>
    <message>
        <source>%1 (not a local file)</source>
        <translation>%1 (keine lokale Datei)</translation>
    </message>
    <message>
        <source>%1 (a folder: add the files in it)</source>
        <translation>%1 (ein Ordner: fügen Sie die Dateien darin hinzu)</translation>
    </message>
    <message>
        <source>Korrin Signature File (*.wav)|*.wav|All files (*.*)|*.*</source>
        <translation>Korrin-Signaturdatei (*.wav)|*.wav|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Comma Delimited File (*.csv)|*.csv</source>
        <translation>Kommagetrennte Datei (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>Selected file(s):</source>
        <translation>Auswahl:</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzuf.</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>An&amp;zeigen</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Wandeln</translation>
    </message>
    <message>
        <source>&amp;Convert All</source>
        <translation>&amp;Alle wandeln</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Umwandlung</translation>
    </message>
    <message>
        <source>Select File(s)</source>
        <translation>Datei(en) auswählen</translation>
    </message>
    <message>
        <source>%1 file(s) selected</source>
        <translation>%1 Datei(en) gewählt</translation>
    </message>
    <message>
        <source>Not added:
%1</source>
        <translation>Nicht hinzugefügt:
%1</translation>
    </message>
    <message>
        <source>Converting...</source>
        <translation>Wandle um...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Add To List</source>
        <translation>Zur Liste &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Delete From List</source>
        <translation>Aus Liste &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Tool</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>Convert All</source>
        <translation>Alle umwandeln</translation>
    </message>
    <message>
        <source>Convert Selected</source>
        <translation>Auswahl umwandeln</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Trend...</source>
        <translation>Trend...</translation>
    </message>
    <message>
        <source>&amp;Schedule</source>
        <translation>&amp;Zeitplan</translation>
    </message>
    <message>
        <source>Config.</source>
        <translation>Einricht.</translation>
    </message>
    <message>
        <source>Start </source>
        <translation>Start </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Error! Cannot open  %1  Continue?</source>
        <translation>Fehler! %1 kann nicht geöffnet werden.  Fortfahren?</translation>
    </message>
    <message>
        <source>Error! Cannot open  %1  Continue?
(%2)</source>
        <translation>Fehler! %1 kann nicht geöffnet werden.  Fortfahren?
(%2)</translation>
    </message>
    <message>
        <source>Error! Cannot create  %1  Continue?</source>
        <translation>Fehler! %1 kann nicht angelegt werden.  Fortfahren?</translation>
    </message>
    <message>
        <source>Error! Cannot create  %1  Continue?
(%2)</source>
        <translation>Fehler! %1 kann nicht angelegt werden.  Fortfahren?
(%2)</translation>
    </message>
    <message>
        <source>Select a Directory to Save to</source>
        <translation>Ordner zum Speichern auswählen</translation>
    </message>
    <message>
        <source>%1 file(s) has been converted successfully!!</source>
        <translation>%1 Datei(en) erfolgreich umgewandelt!</translation>
    </message>
</context>
<context>
    <name>TFm_TitleEnter</name>
    <message>
        <source>Please Enter Print Title</source>
        <translation>Bitte Drucktitel eingeben</translation>
    </message>
    <message>
        <source>(This will show on top of the print out.)</source>
        <translation>(Er steht oben auf dem Ausdruck.)</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TWaveFrm</name>
    <message>
        <source>Cannot create file %1: %2</source>
        <translation>Datei %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Unable to write to %1: the picture could not be encoded</source>
        <translation>In %1 kann nicht geschrieben werden: Das Bild ließ sich nicht kodieren</translation>
    </message>
    <message>
        <source>Unable to write to %1: the picture could not be started</source>
        <translation>In %1 kann nicht geschrieben werden: Das Bild ließ sich nicht beginnen</translation>
    </message>
    <message>
        <source>Unable to write to %1: the picture could not be finished</source>
        <translation>In %1 kann nicht geschrieben werden: Das Bild ließ sich nicht abschließen</translation>
    </message>
    <message>
        <source>Unable to write to %1: the picture could not be drawn</source>
        <translation>In %1 kann nicht geschrieben werden: Das Bild ließ sich nicht zeichnen</translation>
    </message>
    <message>
        <source>Cannot save %1: the name must end in .png, .svg, .pdf, .bmp or .emf</source>
        <translation>%1 kann nicht gespeichert werden: Der Name muss auf .png, .svg, .pdf, .bmp oder .emf enden</translation>
    </message>
    <message>
        <source>%1: not read</source>
        <translation>%1: nicht gelesen</translation>
    </message>
    <message>
        <source>%1: job %2, %3 %4</source>
        <translation>%1: Auftrag %2, %3 %4</translation>
    </message>
    <message>
        <source>Record Label Here</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>Printed by Quorvex Dravel</source>
        <translation>Gedruckt mit Quorvex Dravel</translation>
    </message>
    <message>
        <source>Signature Display</source>
        <translation>Signaturanzeige</translation>
    </message>
    <message>
        <source>PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf</source>
        <translation>PNG-Bild (*.png)|*.png|SVG-Zeichnung (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Unknown Filecount</source>
        <translation>Unbekannte Dateianzahl</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorherige</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächste</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucke...</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>&amp;Save Bitmap</source>
        <translation>Bitmap &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Export Chart...</source>
        <translation>Diagramm &amp;exportieren...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Copy Chart</source>
        <translation>Diagramm &amp;kopieren</translation>
    </message>
    <message>
        <source>Wave %1</source>
        <translation>Welle %1</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Show Bold</source>
        <translation>Fett zeigen</translation>
    </message>
    <message>
        <source>Hide Legend</source>
        <translation>Legende ausblenden</translation>
    </message>
    <message>
        <source>Go to</source>
        <translation>Gehe zu</translation>
    </message>
    <message>
        <source>Bitmap (*.bmp)|*.bmp|All files (*.*)|*.*</source>
        <translation>Bitmap (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>In %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Datei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot open  %1  (%2)</source>
        <translation>%1 kann nicht geöffnet werden  (%2)</translation>
    </message>
    <message>
        <source>the file "%1"</source>
        <translation>der Datei „%1“</translation>
    </message>
    <message>
        <source>the printer "%1"</source>
        <translation>dem Drucker „%1“</translation>
    </message>
    <message>
        <source>Printing could not start on %1.</source>
        <translation>Der Druck konnte auf %1 nicht beginnen.</translation>
    </message>
    <message>
        <source>The page could not be finished on %1.</source>
        <translation>Die Seite konnte auf %1 nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <source>The chart could not be written to "%1" for printing: %2</source>
        <translation>Das Diagramm konnte für den Druck nicht in „%1“ geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The chart could not be read from "%1" for printing: %2</source>
        <translation>Das Diagramm konnte für den Druck nicht aus „%1“ gelesen werden: %2</translation>
    </message>
    <message>
        <source>The chart could not be drawn for the page: %1</source>
        <translation>Das Diagramm konnte für die Seite nicht gezeichnet werden: %1</translation>
    </message>
    <message>
        <source>Wave%1:</source>
        <translation>Welle%1:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Job:</source>
        <translation>Auftrag:</translation>
    </message>
    <message>
        <source>Ch%1:</source>
        <translation>K%1:</translation>
    </message>
    <message>
        <source>Time: %1   Date: %2   Job: %3   Ch1:%4   Ch2:%5   Ch3:%6   Ch4:%7</source>
        <translation>Zeit: %1   Datum: %2   Auftrag: %3   K1:%4   K2:%5   K3:%6   K4:%7</translation>
    </message>
    <message>
        <source>%1 Records Selected</source>
        <translation>%1 Datensätze gewählt</translation>
    </message>
    <message>
        <source>(file could not be read)</source>
        <translation>(Datei nicht lesbar)</translation>
    </message>
</context>
<context>
    <name>TrendChart</name>
    <message>
        <source>Stroke %1</source>
        <translation>Hub %1</translation>
    </message>
    <message>
        <source>%1
Ch%2: %3</source>
        <translation>%1
K%2: %3</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>In %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot save %1: the name must end in .png, .svg or .pdf</source>
        <translation>%1 kann nicht gespeichert werden: Der Name muss auf .png, .svg oder .pdf enden</translation>
    </message>
    <message>
        <source>Cannot create file %1: %2</source>
        <translation>Datei %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>No strokes</source>
        <translation>Keine Hübe</translation>
    </message>
    <message>
        <source>Peak load</source>
        <translation>Spitzenkraft</translation>
    </message>
    <message>
        <source>Ch%1</source>
        <translation>K%1</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Grenzen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Stroke count</source>
        <translation>Hubzahl</translation>
    </message>
</context>
<context>
    <name>TrendStatsStrip</name>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>SD</source>
        <translation>StdAbw</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Above</source>
        <translation>Darüber</translation>
    </message>
    <message>
        <source>Below</source>
        <translation>Darunter</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Ch%1</source>
        <translation>K%1</translation>
    </message>
    <message>
        <source>Ppk</source>
        <translation>Ppk</translation>
    </message>
    <message>
        <source>Cp</source>
        <translation>Cp</translation>
    </message>
    <message>
        <source>Cpk</source>
        <translation>Cpk</translation>
    </message>
    <message>
        <source>Pp</source>
        <translation>Pp</translation>
    </message>
</context>
<context>
    <name>TrendTableModel</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Timestamp</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>Auftrag</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>SPM</source>
        <translation>Hübe/min</translation>
    </message>
    <message>
        <source>Stroke Count</source>
        <translation>Hubzahl</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Spitze</translation>
    </message>
    <message>
        <source>Total Peak</source>
        <translation>Gesamtspitze</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>Plus Tol</source>
        <translation>Toleranz plus</translation>
    </message>
    <message>
        <source>Minus Tol</source>
        <translation>Toleranz minus</translation>
    </message>
    <message>
        <source>Tol Unit</source>
        <translation>Toleranzeinheit</translation>
    </message>
    <message>
        <source>Low Limit</source>
        <translation>Untergrenze</translation>
    </message>
    <message>
        <source>High Limit</source>
        <translation>Obergrenze</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Nennkraft</translation>
    </message>
    <message>
        <source>Capacity %</source>
        <translation>Nennkraft %</translation>
    </message>
    <message>
        <source>Load Share %</source>
        <translation>Kraftanteil %</translation>
    </message>
    <message>
        <source>Curve Max</source>
        <translation>Kurvenmax.</translation>
    </message>
    <message>
        <source>Max Angle</source>
        <translation>Winkel Max.</translation>
    </message>
    <message>
        <source>Curve Min</source>
        <translation>Kurvenmin.</translation>
    </message>
    <message>
        <source>Min Angle</source>
        <translation>Winkel Min.</translation>
    </message>
    <message>
        <source>Reverse %</source>
        <translation>Umkehrlast %</translation>
    </message>
    <message>
        <source>Envelope</source>
        <translation>Hüllkurve</translation>
    </message>
    <message>
        <source>Out Points</source>
        <translation>Punkte außerhalb</translation>
    </message>
    <message>
        <source>Max Excess</source>
        <translation>Max. Überschreitung</translation>
    </message>
    <message>
        <source>First Out Angle</source>
        <translation>Erster Winkel außerhalb</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>%1 Ch%2</source>
        <translation>%1 K%2</translation>
    </message>
</context>
<context>
    <name>TrendWindow</name>
    <message>
        <source>Summary (*.csv)|*.csv|Chart image (*.png)|*.png|Chart drawing (*.svg)|*.svg|Chart document (*.pdf)|*.pdf</source>
        <translation>Übersicht (*.csv)|*.csv|Diagrammbild (*.png)|*.png|Diagrammzeichnung (*.svg)|*.svg|Diagrammdokument (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf</source>
        <translation>PNG-Bild (*.png)|*.png|SVG-Zeichnung (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Reference signature (*.csv)|*.csv|All files (*)|*</source>
        <translation>Referenzsignatur (*.csv)|*.csv|Alle Dateien (*)|*</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>%v of %m files</source>
        <translation>%v von %m Dateien</translation>
    </message>
    <message>
        <source>No files</source>
        <translation>Keine Dateien</translation>
    </message>
    <message>
        <source>The files could not all be read:
%1</source>
        <translation>Nicht alle Dateien konnten gelesen werden:
%1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>All modes</source>
        <translation>Alle Modi</translation>
    </message>
    <message>
        <source>%1 of %2 strokes shown</source>
        <translation>%1 von %2 Hüben angezeigt</translation>
    </message>
    <message>
        <source>1 stroke has no time and is not on the chart</source>
        <translation>1 Hub hat keine Zeit und fehlt im Diagramm</translation>
    </message>
    <message>
        <source>%1 strokes have no time and are not on the chart</source>
        <translation>%1 Hübe haben keine Zeit und fehlen im Diagramm</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>1 Datei nicht lesbar</translation>
    </message>
    <message>
        <source>%1 files could not be read</source>
        <translation>%1 Dateien nicht lesbar</translation>
    </message>
    <message>
        <source>%1, stroke %2</source>
        <translation>%1, Hub %2</translation>
    </message>
    <message>
        <source>Select one to five strokes to view.</source>
        <translation>Wählen Sie einen bis fünf Hübe zum Anzeigen.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>%1 was not written: name a summary file .csv, or a chart .png, .svg or .pdf.</source>
        <translation>%1 wurde nicht geschrieben: Benennen Sie eine Übersicht .csv oder ein Diagramm .png, .svg oder .pdf.</translation>
    </message>
    <message>
        <source>Export Chart</source>
        <translation>Diagramm exportieren</translation>
    </message>
    <message>
        <source>%1 could not be written:
%2</source>
        <translation>%1 konnte nicht geschrieben werden:
%2</translation>
    </message>
    <message>
        <source>Job: %1, mode: %2%3</source>
        <translation>Auftrag: %1, Modus: %2%3</translation>
    </message>
    <message>
        <source>all jobs</source>
        <translation>alle Aufträge</translation>
    </message>
    <message>
        <source>all modes</source>
        <translation>alle Modi</translation>
    </message>
    <message>
        <source>, OUT only</source>
        <translation>, nur AUS</translation>
    </message>
    <message>
        <source> - %1 strokes, stroke count %2 to %3</source>
        <translation> - %1 Hübe, Hubzahl %2 bis %3</translation>
    </message>
    <message>
        <source>, %1 to %2</source>
        <translation>, %1 bis %2</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... und %1 weitere</translation>
    </message>
    <message>
        <source>This file could not be read:</source>
        <translation>Diese Datei konnte nicht gelesen werden:</translation>
    </message>
    <message>
        <source>These files could not be read:</source>
        <translation>Diese Dateien konnten nicht gelesen werden:</translation>
    </message>
    <message>
        <source>&amp;Open Folder...</source>
        <translation>Ordner ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Include &amp;subfolders</source>
        <translation>Mit &amp;Unterordnern</translation>
    </message>
    <message>
        <source>any job</source>
        <translation>jeder Auftrag</translation>
    </message>
    <message>
        <source>Stroke count</source>
        <translation>Hubzahl</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Anzeigen</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <source>&amp;Job:</source>
        <translation>Auf&amp;trag:</translation>
    </message>
    <message>
        <source>&amp;Mode:</source>
        <translation>&amp;Modus:</translation>
    </message>
    <message>
        <source>&amp;Axis:</source>
        <translation>Ach&amp;se:</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>&amp;Details...</source>
        <translation>&amp;Details...</translation>
    </message>
    <message>
        <source>C&amp;hart</source>
        <translation>&amp;Diagramm</translation>
    </message>
    <message>
        <source>O&amp;UT only</source>
        <translation>&amp;Nur AUS</translation>
    </message>
    <message>
        <source>Only the strokes whose curves left the reference's band</source>
        <translation>Nur die Hübe, deren Kurven das Band der Referenz verlassen haben</translation>
    </message>
    <message>
        <source>&amp;Reference</source>
        <translation>&amp;Referenz</translation>
    </message>
    <message>
        <source>Over&amp;lay</source>
        <translation>Über&amp;lagerung</translation>
    </message>
    <message>
        <source>The selected strokes' curves over crank angle, against the reference</source>
        <translation>Die Kurven der gewählten Hübe über dem Kurbelwinkel, gegen die Referenz</translation>
    </message>
    <message>
        <source>&amp;Copy Chart</source>
        <translation>Diagramm &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Export Chart...</source>
        <translation>Diagramm &amp;exportieren...</translation>
    </message>
    <message>
        <source>&amp;Previous Zoom</source>
        <translation>&amp;Vorheriger Zoom</translation>
    </message>
    <message>
        <source>Show &amp;All</source>
        <translation>&amp;Alles zeigen</translation>
    </message>
    <message>
        <source>&amp;Learn from Selected</source>
        <translation>Aus Auswahl &amp;lernen</translation>
    </message>
    <message>
        <source>&amp;Open Reference...</source>
        <translation>Referenz ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save Reference...</source>
        <translation>Referenz &amp;speichern...</translation>
    </message>
    <message>
        <source>&amp;Clear Reference</source>
        <translation>Referenz &amp;verwerfen</translation>
    </message>
    <message>
        <source>Select two or more good strokes in the table to learn a reference from.</source>
        <translation>Wählen Sie in der Tabelle zwei oder mehr gute Hübe, aus denen eine Referenz gelernt wird.</translation>
    </message>
    <message>
        <source>No reference was learned: %1.</source>
        <translation>Es wurde keine Referenz gelernt: %1.</translation>
    </message>
    <message>
        <source>The reference was learned from %1 strokes; these were left out:
%2</source>
        <translation>Die Referenz wurde aus %1 Hüben gelernt; diese wurden ausgelassen:
%2</translation>
    </message>
    <message>
        <source>Open Reference</source>
        <translation>Referenz öffnen</translation>
    </message>
    <message>
        <source>%1 is no reference that can be used:
%2</source>
        <translation>%1 ist keine verwendbare Referenz:
%2</translation>
    </message>
    <message>
        <source>Save Reference</source>
        <translation>Referenz speichern</translation>
    </message>
    <message>
        <source>Reference: %1 strokes</source>
        <translation>Referenz: %1 Hübe</translation>
    </message>
    <message>
        <source>Learned from %1 strokes recorded %2 to %3, on %4; band of %5 standard deviations, %6 degrees either way and %7% of each channel's peak</source>
        <translation>Gelernt aus %1 Hüben, aufgezeichnet %2 bis %3, am %4; Band von %5 Standardabweichungen, %6 Grad nach beiden Seiten und %7% der Spitze jedes Kanals</translation>
    </message>
    <message>
        <source>Select one to %1 strokes in the table for the overlay.</source>
        <translation>Wählen Sie in der Tabelle einen bis %1 Hübe für die Überlagerung.</translation>
    </message>
    <message>
        <source>These files could not be read again and are not in the overlay:
%1</source>
        <translation>Diese Dateien konnten nicht erneut gelesen werden und fehlen in der Überlagerung:
%1</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Letzter Tag</translation>
    </message>
    <message>
        <source>Last week</source>
        <translation>Letzte Woche</translation>
    </message>
    <message>
        <source>Last month</source>
        <translation>Letzter Monat</translation>
    </message>
    <message>
        <source>Last year</source>
        <translation>Letztes Jahr</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>From - to</source>
        <translation>Von - bis</translation>
    </message>
    <message>
        <source>Back from the archive's newest stroke, or between two times</source>
        <translation>Zurück vom neuesten Hub des Archivs, oder zwischen zwei Zeitpunkten</translation>
    </message>
    <message>
        <source>Strokes taken into the archive appear while the window is open</source>
        <translation>Ins Archiv übernommene Hübe erscheinen, solange das Fenster offen ist</translation>
    </message>
    <message>
        <source>Archive:</source>
        <translation>Archiv:</translation>
    </message>
    <message>
        <source>S&amp;pan:</source>
        <translation>&amp;Zeitraum:</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Von:</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;Bis:</translation>
    </message>
    <message>
        <source>Open Archive</source>
        <translation>Archiv öffnen</translation>
    </message>
    <message>
        <source>Archive file, or a postgresql:// address:</source>
        <translation>Archivdatei oder eine postgresql://-Adresse:</translation>
    </message>
    <message>
        <source>The archive could not be opened:
%1</source>
        <translation>Das Archiv konnte nicht geöffnet werden:
%1</translation>
    </message>
    <message>
        <source>The archive could not be read:
%1</source>
        <translation>Das Archiv konnte nicht gelesen werden:
%1</translation>
    </message>
    <message>
        <source>Job: %1, mode: %2</source>
        <translation>Auftrag: %1, Modus: %2</translation>
    </message>
    <message>
        <source> - %1 strokes</source>
        <translation> - %1 Hübe</translation>
    </message>
    <message>
        <source>The strokes of a stroke archive: a file, or a PostgreSQL server's database</source>
        <translation>Die Hübe eines Hubarchivs: eine Datei oder die Datenbank eines PostgreSQL-Servers</translation>
    </message>
    <message>
        <source>Follo&amp;w</source>
        <translation>Fol&amp;gen</translation>
    </message>
    <message>
        <source>Open Arch&amp;ive...</source>
        <translation>Arch&amp;iv öffnen...</translation>
    </message>
    <message>
        <source>Writing the summary of %1 strokes...</source>
        <translation>Die Übersicht von %1 Hüben wird geschrieben...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Control chart.png</source>
        <translation>Regelkarte.png</translation>
    </message>
    <message>
        <source>Individuals and moving range</source>
        <translation>Einzelwerte und gleitende Spannweite</translation>
    </message>
    <message>
        <source>X̄ and R</source>
        <translation>X̄ und R</translation>
    </message>
    <message>
        <source>X̄ and S</source>
        <translation>X̄ und S</translation>
    </message>
    <message>
        <source>EWMA</source>
        <translation>EWMA</translation>
    </message>
    <message>
        <source>CUSUM</source>
        <translation>CUSUM</translation>
    </message>
    <message>
        <source>No run rules</source>
        <translation>Keine Lauf-Regeln</translation>
    </message>
    <message>
        <source>Western Electric rules</source>
        <translation>Western-Electric-Regeln</translation>
    </message>
    <message>
        <source>Nelson rules</source>
        <translation>Nelson-Regeln</translation>
    </message>
    <message>
        <source>Ch%1</source>
        <translation>K%1</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Alle Kanäle</translation>
    </message>
    <message>
        <source>Compute the limits from the selected strokes and judge the others against them</source>
        <translation>Die Grenzen aus den gewählten Hüben berechnen und die übrigen daran messen</translation>
    </message>
    <message>
        <source>Note a die change, a sharpening or a setup at the selected stroke</source>
        <translation>Einen Werkzeugwechsel, ein Nachschleifen oder ein Einrichten am gewählten Hub vermerken</translation>
    </message>
    <message>
        <source>A control chart is drawn over at most %L1 strokes: choose a shorter span or a job.</source>
        <translation>Eine Regelkarte umfasst höchstens %L1 Hübe: Wählen Sie einen kürzeren Zeitraum oder einen Auftrag.</translation>
    </message>
    <message>
        <source>A control chart needs at least two strokes.</source>
        <translation>Eine Regelkarte braucht mindestens zwei Hübe.</translation>
    </message>
    <message>
        <source>Limits from strokes %1 to %2</source>
        <translation>Grenzen aus den Hüben %1 bis %2</translation>
    </message>
    <message>
        <source>Limits from every stroke shown</source>
        <translation>Grenzen aus allen gezeigten Hüben</translation>
    </message>
    <message>
        <source>Select the strokes to compute the limits from: two or more.</source>
        <translation>Wählen Sie die Hübe, aus denen die Grenzen berechnet werden: zwei oder mehr.</translation>
    </message>
    <message>
        <source>Select the one stroke the event happened before.</source>
        <translation>Wählen Sie den einen Hub, vor dem das Ereignis geschah.</translation>
    </message>
    <message>
        <source>This stroke has no recorded time; an event cannot be marked at it.</source>
        <translation>Dieser Hub hat keine aufgezeichnete Zeit; an ihm kann kein Ereignis vermerkt werden.</translation>
    </message>
    <message>
        <source>Mark Event</source>
        <translation>Ereignis protokollieren</translation>
    </message>
    <message>
        <source>What was done before stroke %1 (%2), a die change, a sharpening:</source>
        <translation>Was vor Hub %1 (%2) getan wurde, ein Werkzeugwechsel, ein Nachschleifen:</translation>
    </message>
    <message>
        <source>The event could not be kept:
%1</source>
        <translation>Das Ereignis konnte nicht gespeichert werden:
%1</translation>
    </message>
    <message>
        <source>Control chart</source>
        <translation>Regelkarte</translation>
    </message>
    <message>
        <source>Restart limits at eve&amp;nts</source>
        <translation>Grenzen nac&amp;h Ereignissen neu berechnen</translation>
    </message>
    <message>
        <source>Free&amp;ze limits</source>
        <translation>Grenzen fi&amp;xieren</translation>
    </message>
    <message>
        <source>Mar&amp;k Event...</source>
        <translation>Ereignis pr&amp;otokollieren...</translation>
    </message>
    <message>
        <source>Chart t&amp;ype:</source>
        <translation>Diagrammt&amp;yp:</translation>
    </message>
    <message>
        <source>Su&amp;bgroup:</source>
        <translation>Untergru&amp;ppe:</translation>
    </message>
    <message>
        <source>Limits from each stretch between events</source>
        <translation>Grenzen aus jedem Abschnitt zwischen Ereignissen</translation>
    </message>
    <message>
        <source>The events file cannot be read: %1</source>
        <translation>Die Ereignisdatei kann nicht gelesen werden: %1</translation>
    </message>
</context>
</TS>