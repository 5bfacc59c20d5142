<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>parlo::TFormEnvoieMessageWhatsApp</name>
    <message>
        <location filename="../src/whatsapp/forms/UnitEnvoieMessageWhatsApp.cpp" line="650"/>
        <source>suivi.</source>
        <translation>follow-up.</translation>
    </message>
</context>
</TS>
