<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>parlo-settings</name>
    <message>
        <location filename="../tools/parlo-settings/main.cpp" line="84"/>
        <source>Impossible d&apos;écrire le fichier %1 : ce compte n&apos;a pas le droit d&apos;écrire dans le dossier %2, réservé aux administrateurs de l&apos;ordinateur.
Exécutez cette commande une fois en tant qu&apos;administrateur : sous Windows, dans une invite de commandes ouverte par « Exécuter en tant qu&apos;administrateur » ; ailleurs, avec sudo.</source>
        <translation>Cannot write the file %1: this account may not write in the folder %2, which is kept for the computer&apos;s administrators.
Run this command once as an administrator: on Windows, in a command prompt opened with &quot;Run as administrator&quot;; elsewhere, with sudo.</translation>
    </message>
</context>
</TS>
