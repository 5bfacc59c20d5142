; The scheduled task "Parlo agent" (included by the installer, cmake/windows/packaging.cmake):
; parlo-agent.exe --once every 5 minutes (a pass missed while the computer was off runs
; once it is on) as the system account, which may read the
; connection settings of the system directory. Created disabled, as the Debian package's
; timer; an administrator switches it on with
;   schtasks /Change /TN "Parlo agent" /ENABLE
; Its definition stays in the installation folder as parlo-agent-task.xml (schtasks /Create
; /XML takes it again). The uninstaller removes the task.

!macro ParloCreateAgentTask
  FileOpen $0 "$INSTDIR\parlo-agent-task.xml" w
  FileWriteUTF16LE /BOM $0 '<?xml version="1.0" encoding="UTF-16"?>$\r$\n'
  FileWriteUTF16LE $0 '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">$\r$\n'
  FileWriteUTF16LE $0 '  <RegistrationInfo>$\r$\n'
  FileWriteUTF16LE $0 '    <Description>Parlo : passage de l$\'agent d$\'envoi toutes les 5 minutes</Description>$\r$\n'
  FileWriteUTF16LE $0 '  </RegistrationInfo>$\r$\n'
  FileWriteUTF16LE $0 '  <Triggers>$\r$\n'
  FileWriteUTF16LE $0 '    <TimeTrigger>$\r$\n'
  FileWriteUTF16LE $0 '      <Repetition><Interval>PT5M</Interval><StopAtDurationEnd>false</StopAtDurationEnd></Repetition>$\r$\n'
  FileWriteUTF16LE $0 '      <StartBoundary>2024-01-01T00:00:00</StartBoundary>$\r$\n'
  FileWriteUTF16LE $0 '    </TimeTrigger>$\r$\n'
  FileWriteUTF16LE $0 '  </Triggers>$\r$\n'
  FileWriteUTF16LE $0 '  <Principals>$\r$\n'
  FileWriteUTF16LE $0 '    <Principal id="Agent"><UserId>S-1-5-18</UserId><RunLevel>HighestAvailable</RunLevel></Principal>$\r$\n'
  FileWriteUTF16LE $0 '  </Principals>$\r$\n'
  FileWriteUTF16LE $0 '  <Settings>$\r$\n'
  FileWriteUTF16LE $0 '    <Enabled>false</Enabled>$\r$\n'
  FileWriteUTF16LE $0 '    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>$\r$\n'
  FileWriteUTF16LE $0 '    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>$\r$\n'
  FileWriteUTF16LE $0 '    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>$\r$\n'
  FileWriteUTF16LE $0 '    <StartWhenAvailable>true</StartWhenAvailable>$\r$\n'
  FileWriteUTF16LE $0 '    <RunOnlyIfNetworkAvailable>true</RunOnlyIfNetworkAvailable>$\r$\n'
  FileWriteUTF16LE $0 '    <ExecutionTimeLimit>PT1H</ExecutionTimeLimit>$\r$\n'
  FileWriteUTF16LE $0 '  </Settings>$\r$\n'
  FileWriteUTF16LE $0 '  <Actions Context="Agent">$\r$\n'
  FileWriteUTF16LE $0 '    <Exec>$\r$\n'
  FileWriteUTF16LE $0 '      <Command>$INSTDIR\parlo-agent.exe</Command>$\r$\n'
  FileWriteUTF16LE $0 '      <Arguments>--once --interval 5</Arguments>$\r$\n'
  FileWriteUTF16LE $0 '      <WorkingDirectory>$INSTDIR</WorkingDirectory>$\r$\n'
  FileWriteUTF16LE $0 '    </Exec>$\r$\n'
  FileWriteUTF16LE $0 '  </Actions>$\r$\n'
  FileWriteUTF16LE $0 '</Task>$\r$\n'
  FileClose $0
  ; /F: a new installation replaces the task of the previous one (disabled again).
  ExecWait '"$SYSDIR\schtasks.exe" /Create /F /TN "Parlo agent" /XML "$INSTDIR\parlo-agent-task.xml"' $1
  StrCmp $1 0 +2
    DetailPrint "La tâche planifiée $\"Parlo agent$\" n'a pas pu être créée (code $1)."
!macroend

!macro ParloDeleteAgentTask
  ExecWait '"$SYSDIR\schtasks.exe" /Delete /F /TN "Parlo agent"' $1
  Delete "$INSTDIR\parlo-agent-task.xml"
!macroend
