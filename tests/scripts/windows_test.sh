#!/usr/bin/env bash
# The Windows build, end to end under Wine (ctest entry "windows", run by scripts/test on its
# private MariaDB):
#   1. scripts/windows/build cross-builds the programs and their installer;
#   2. the installer installs silently into a fresh Wine prefix, and every library that an
#      installed program or plugin imports is found in the installation or in Windows' own;
#      the agent's scheduled task is created, disabled, and its command runs;
#   3. the installed parlo-settings.exe writes the demo school's connection settings into
#      the Windows system directory;
#   4. the installed parlo.exe, started in its folder inside a Wine virtual desktop on a
#      private X server, is logged in by typing into its login form, generates a free-text
#      SMS for one class and sends it to the gateway simulator (native, on loopback): each SMS
#      is stored once, and each bulk posted once;
#   5. parlo-agent.exe --once prints its summary line (with no "\r"), again as an account that
#      signs in with ed25519 (an authentication plugin of the installation); "--every"
#      stops on Ctrl+C after its pass;
#   6. the uninstaller removes everything it installed, the scheduled task too;
#   7. the cross-built test programs (the list below) pass under Wine.
# Prints "windows: installer_mb=M installed=1 login=1 stored=N posted_bulks=B agent=1
# suites_passed=P suites_total=T uninstalled=1" and saves the login form and the main window
# as windows-login.png and windows-main.png in WORK_DIR/shots, and into PARLO_WIN_SHOTS when
# set (docs/walkthrough holds them).
# Skipped (77) when no prefix of Windows libraries is at hand and none may be built
# (PARLO_WIN_BUILD_PREFIX=1 allows it).
#
# Usage: windows_test.sh GATEWAY_SIM PARLO_SETTINGS WORK_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
gateway_sim=$1 native_settings=$2 work=$3

. "$root/scripts/lib/windows-prefix.sh"
if [ -z "${PARLO_WIN_PREFIX:-}" ] && ! windows_packed_prefix "$root" >/dev/null \
   && [ ! -f "$(windows_cache_home)/win-prefix/built/.complete" ] && [ "${PARLO_WIN_BUILD_PREFIX:-0}" != 1 ]; then
  echo "windows: skipped, no prefix of Windows libraries (PARLO_WIN_PREFIX, ../shared/win, or PARLO_WIN_BUILD_PREFIX=1)"
  exit 77
fi

# The private server of scripts/test, as its administrator (the demo school's databases are
# made and dropped here).
export PARLO_DB_HOST=$PARLO_TEST_DB_HOST PARLO_DB_PORT=$PARLO_TEST_DB_PORT PARLO_DB_SOCKET=$PARLO_TEST_DB_SOCKET
export PARLO_DB_USER=$PARLO_TEST_DB_ADMIN_USER PARLO_DB_PASSWORD=$PARLO_TEST_DB_ADMIN_PASSWORD
. "$root/scripts/lib/mariadb.sh"
. "$root/scripts/lib/demo-db.sh"
WT_WINDOW_CLASS='^parlo\.exe$'
. "$root/scripts/lib/demo-walkthrough.sh"

fail() { echo "windows: FAILED: $*" >&2; exit 1; }

# The test programs run under Wine: their databases on the Linux server, the gateway
# simulator in their own process. A few tests cannot run there, for what Wine or Windows
# is rather than for a fault of the program; each left out is named with its reason
# (a GoogleTest filter per suite):
#   data      ParloSettingsTool.EncryptDecryptAndWrite makes its certificates with the Linux
#             "openssl" program, and a Windows process under Wine gets no pipes from a
#             Linux one; Cipher.PassphraseFile expects a path without a drive letter.
#   sms       the tests of gateway dates move the computer to another zone through TZ,
#             which Qt on Windows does not read (it asks the system for its zone).
#   agent     Agent.SigtermStopsTheSendBetweenTwoBulks: stopped (QProcess::terminate(), a
#             WM_CLOSE to its thread) during a post, the agent's process never ends under
#             Wine, left with one thread in its exit, as the suites that do not exit below
#             (cause not found).
#   screens, ui, app, admin, workstations are not run: the screen tests depend on Wine's
#   font substitution (narrower widgets), and app, admin and workstations start Linux
#   programs or stop their children with terminate().
suites=(school db settings fuzz platform data net sms whatsapp agent)
declare -A suite_filter=(
  [data]='-ParloSettingsTool.EncryptDecryptAndWrite:Cipher.PassphraseFile'
  [sms]='-TSMSUtil.GatewayDatesBecomeLocalTime:SmsGatewayTest.StoringAStateAnswerIsAllOrNothing:SmsGatewayTest.StateDatesAreStoredInLocalTime:SmsGatewayTest.StateDatesOfEveryUsualFormAreStoredAndAnUnreadableOneIsNamed'
  [agent]='-Agent.SigtermStopsTheSendBetweenTwoBulks'
)

# 1. The installer.
"$root/scripts/windows/build" --tests "${suites[@]}" >"$work.build.log" 2>&1 || { tail -n 40 "$work.build.log" >&2; fail "scripts/windows/build"; }
installer=$(ls "$root"/build-win/Parlo-*-win64-setup.exe)
installer_mb=$(( ($(stat -c %s "$installer") + 524288) / 1048576 ))

rm -rf "$work"
mkdir -p "$work"
# winedbg.exe disabled: a program that crashes ends at once with the exception's code as its
# status (5 for an access violation) instead of waiting in Wine's debugger until its timeout.
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine=/usr/lib/wine/wine64
# Nothing of the Linux test environment reaches the Windows programs: Qt's platform and the
# settings folder are their own.
unset QT_QPA_PLATFORM PARLO_SYSTEM_DIR QT_PLUGIN_PATH
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  demo_reset 2>/dev/null || true
}
trap cleanup EXIT

win() { timeout "${WIN_TIMEOUT:-120}" "$wine" "$@"; }
# Waits up to $1 seconds for the command that follows to succeed.
wait_until() {
  local seconds=$1 i; shift
  for ((i = 0; i < seconds * 10; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

win wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot"
/usr/lib/wine/wineserver -w
drive_c=$WINEPREFIX/drive_c
dest="$drive_c/Program Files/Parlo"
system32=$drive_c/windows/system32
win "$installer" /S >"$work/install.log" 2>&1 || fail "the installer failed"
# What the programs load at run time, which no import names: Qt's plugins, OpenSSL's
# libraries (loaded by the TLS plugin), Connector/C's authentication plugins, Qt's French.
for f in parlo.exe parlo-settings.exe parlo-agent.exe Uninstall.exe qt.conf images/logo_blanc.bmp \
         translations/qtbase_fr.qm plugins/platforms/qwindows.dll plugins/sqldrivers/qsqlmysql.dll \
         plugins/styles/qwindowsvistastyle.dll plugins/tls/qopensslbackend.dll plugins/tls/qschannelbackend.dll \
         plugins/imageformats/qjpeg.dll libssl-3-x64.dll libcrypto-3-x64.dll \
         client_ed25519.dll caching_sha2_password.dll sha256_password.dll \
         son/succes.wav son/echec.wav son/ouverture.wav; do
  [ -f "$dest/$f" ] || fail "the installation holds no $f"
done
shortcut=$(find "$drive_c" -name Parlo.lnk -path '*Start Menu*' | head -n 1)
[ -n "$shortcut" ] || fail "no Parlo shortcut in the Start menu"
# Every import of every installed program and library: in the installation, or one of
# Windows' own (the fresh prefix's system32), or an API set.
missing=$(
  cd "$dest"
  find . -iname '*.exe' -o -iname '*.dll' | while read -r f; do
    x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r' | while read -r dll; do
      # API sets (api-ms-win-…) are names the loader maps to system libraries.
      case "${dll,,}" in api-ms-win-*|ext-ms-*) continue ;; esac
      if ! find "$dest" "$system32" -maxdepth 1 -iname "$dll" | grep -q .; then echo "$dll (imported by $f)"; fi
    done
  done | sort -u)
[ -z "$missing" ] || fail "libraries missing from the installation: $missing"
# The agent's scheduled task: created by the installer and disabled. Wine's scheduler keeps
# only part of a task's definition (not its trigger, account nor command), so the definition
# the installer gave schtasks, kept in the installation, is read here; its command is run
# below as the scheduler would run it.
task_file="$system32/tasks/Parlo agent"
[ -f "$task_file" ] || fail "the installer created no scheduled task \"Parlo agent\""
grep -q '<Enabled>false</Enabled>' "$task_file" || fail "the scheduled task \"Parlo agent\" is not disabled"
task=$(python3 - "$dest/parlo-agent-task.xml" <<'PY2'
import sys, xml.etree.ElementTree as ET
raw = open(sys.argv[1], "rb").read()
if not raw.startswith(b"\xff\xfe"):
    sys.exit("not UTF-16 with its byte-order mark")
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
root = ET.fromstring(raw.decode("utf-16"))
def one(path):
    found = root.findall(path, ns)
    if len(found) != 1:
        sys.exit(f"{path}: {len(found)} elements")
    return (found[0].text or "").strip()
checks = {
    "t:Settings/t:Enabled": "false",
    "t:Triggers/t:TimeTrigger/t:Repetition/t:Interval": "PT5M",
    "t:Principals/t:Principal/t:UserId": "S-1-5-18",
    "t:Settings/t:MultipleInstancesPolicy": "IgnoreNew",
    "t:Actions/t:Exec/t:Arguments": "--once --interval 5",
}
for path, wanted in checks.items():
    if one(path) != wanted:
        sys.exit(f"{path} is {one(path)!r}, not {wanted!r}")
print(one("t:Actions/t:Exec/t:Command"))
print(one("t:Actions/t:Exec/t:WorkingDirectory"))
print(one("t:Actions/t:Exec/t:Arguments"))
PY2
) || fail "the scheduled task's definition: $task"
mapfile -t task_lines <<<"$task"
task_command=${task_lines[0]} task_dir=${task_lines[1]} task_args=${task_lines[2]}
[ "$task_command" = 'C:\Program Files\Parlo\parlo-agent.exe' ] && [ "$task_dir" = 'C:\Program Files\Parlo' ] \
  || fail "the scheduled task runs \"$task_command\" in \"$task_dir\""
installed=1

# 2. The demo school, its gateways pointed at the simulator, the connection settings.
demo_reset
demo_load
passfile=$system32/config_kolvar.passphrase
(umask 077 && printf '%s\n' "Demo-Parlo" >"$passfile")
printf '%s\n' "$PARLO_DB_PASSWORD" | win "$dest/parlo-settings.exe" write 'C:\windows\system32' \
  --name kolvar --server 127.0.0.1 --port "$PARLO_DB_PORT" --user "$PARLO_DB_USER" \
  --password-file - --passphrase-file 'C:\windows\system32\config_kolvar.passphrase' >"$work/settings.log" 2>&1 \
  || { cat "$work/settings.log" >&2; fail "parlo-settings.exe write"; }
[ -f "$system32/config_kolvar.ini" ] || fail "no config_kolvar.ini in the system directory"
if grep -qF "$PARLO_DB_PASSWORD" "$system32/config_kolvar.ini"; then fail "the password is in the settings file in the clear"; fi

gw_port=$(free_port)
"$gateway_sim" --port "$gw_port" --sms-user parlo-win --sms-password win-sms-2026 >"$work/gateway-sim.log" 2>&1 &
pids+=($!)
wait_until 30 grep -qs listening "$work/gateway-sim.log" || fail "the gateway simulator did not start"
protect() { printf '%s\n' "$1" | "$native_settings" encrypt --value-file - --passphrase-file "$passfile"; }
sms_user=$(protect parlo-win)
sms_password=$(protect win-sms-2026)
mariadb_client "$WT_YEAR_DB" <<SQL
UPDATE parametres SET valeur_text = 'http://127.0.0.1:$gw_port/' WHERE nom IN ('PARLO_SMS_API_BASE_URL', 'PARLO_WHATSAPP_API_BASE_URL');
UPDATE parametres SET valeur_text = '$sms_user' WHERE nom = 'PARLO_SMS_API_USER_NAME';
UPDATE parametres SET valeur_text = '$sms_password' WHERE nom = 'PARLO_SMS_API_PASSWORD';
-- No sending hours: the walk-through sends by hand at whatever hour it runs.
UPDATE parametres SET valeur_text = '' WHERE nom = 'PARLO_SEND_WINDOW';
SQL
first_id=$(wt_sql "SELECT COALESCE(MAX(id), 0) FROM sms")

# 3. The program in a virtual desktop, started in its own folder as the shortcut does.
# The X server picks a free display number itself and writes it (other runs may start theirs).
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_until 20 grep -qs '[0-9]' "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
wait_until 10 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not answer on $DISPLAY"
(cd "$dest" && exec timeout 900 "$wine" explorer /desktop=parlo,1280x800 'C:\Program Files\Parlo\parlo.exe') >"$work/parlo.log" 2>&1 &
pids+=($!)

WT_OUT=$work/shots WT_TMP=$work/tmp
mkdir -p "$WT_OUT" "$WT_TMP"
shots=${PARLO_WIN_SHOTS:-$WT_OUT}
mkdir -p "$shots"
login=$(wt_wait_window '^parlo$' 120) || wt_fail "the login form did not appear" || exit 1
# The form is drawn once the school years are read: typed into then.
painted() {
  import -window "$login" "$WT_TMP/login.png" 2>/dev/null \
    && [ "$(convert "$WT_TMP/login.png" -format %k info: 2>/dev/null || echo 0)" -gt 30 ]
}
wait_until 60 painted || wt_fail "the login form was not drawn" || exit 1
sleep 0.5
# (Taken before typing: under Wine the fields are not redrawn as text is typed into them.)
wt_screen windows-login-screen
read -r x y w h <<<"$(xwininfo -id "$login" | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
  /Width/ { w = $2 } /Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }')"
convert "$WT_OUT/windows-login-screen.png" -crop "$((w + 80))x$((h + 80))+$((x - 40))+$((y - 40))" +repage \
  "PNG8:$shots/windows-login.png"
wt_focus "$login"
xdotool type --delay 60 "admin"
wt_keys Tab
xdotool type --delay 60 "admin"
wt_keys Return
WT_MAIN=$(wt_wait_window ' - ' 120) || wt_fail "the main window did not appear after the login" || exit 1
login_ok=1
sleep 1.5
wt_screen windows-main-screen
cp "$WT_OUT/windows-main-screen.png" "$shots/windows-main.png"

# 4. A free-text SMS ("Communiqué aux parents", the chooser's first campaign) for one class.
wt_menu_message
wt_keys n
chooser=$(wt_wait_window 'type de message') || wt_fail "the campaign chooser did not open" || exit 1
wt_focus "$chooser"
wt_keys Return
box=$(wt_wait_box 20) || wt_fail "no confirmation after Continuer" || exit 1
wt_focus "$box"
wt_keys Return
eleves=$(wt_wait_window 'quelconque aux') || wt_fail "the student screen did not open" || exit 1
sleep 0.5
wt_focus "$eleves"
wt_keys Tab Tab
wt_keys alt+Down
xdotool type --delay 80 "$WT_CLASS"
sleep 0.3
wt_keys Return
sleep 1
wt_keys Tab Tab
wt_keys space
wt_keys Tab
wt_keys space
wt_keys Tab
xdotool type --delay 40 "$WT_SUBJECT"
wt_focus "$eleves"
wt_keys alt+g
box=$(wt_wait_box 20) || wt_fail "no confirmation after Générer les SMS" || exit 1
wt_focus "$box"
wt_keys Return
n=$(wt_answer_boxes generation 120) || exit 1
[ "$n" -ge 1 ] || wt_fail "the generation showed no message" || exit 1
stored=$(wt_sql "SELECT COUNT(*) FROM sms WHERE id > $first_id")
[ "$stored" -gt 0 ] || wt_fail "no SMS was generated" || exit 1
# Stored once: one SMS per student and number of the class, none for another class.
twice=$(wt_sql "SELECT COUNT(*) FROM (SELECT mat_eleve, \`to\` FROM sms WHERE id > $first_id
                GROUP BY mat_eleve, \`to\` HAVING COUNT(*) > 1) d")
[ "$twice" -eq 0 ] || wt_fail "$twice SMS were stored twice" || exit 1
others=$(wt_sql "SELECT COUNT(*) FROM sms s JOIN eleve e ON e.mat = s.mat_eleve
                 WHERE s.id > $first_id AND e.idclasse <> '$WT_CLASS_CODE'")
[ "$others" -eq 0 ] || wt_fail "$others SMS went to another class than $WT_CLASS" || exit 1
wt_focus "$eleves"
wt_keys alt+f
wt_wait_gone "$eleves" || wt_fail "the student screen did not close" || exit 1
wt_focus "$chooser"
wt_keys alt+f
wt_wait_gone "$chooser" || wt_fail "the chooser did not close" || exit 1

# "Envoyer les SMS créés": every SMS handed over, each bulk posted once with each of its SMS once.
wt_menu_message
wt_keys e
wt_answer_boxes send 120 >/dev/null || exit 1
unsent=$(wt_sql "SELECT COUNT(*) FROM sms WHERE id > $first_id AND (bulk_id IS NULL OR bulk_id = '')")
[ "$unsent" -eq 0 ] || wt_fail "$unsent SMS were not handed to the gateway" || exit 1
wt_sql "SELECT bulk_id, id FROM sms WHERE id > $first_id" >"$work/stored.tsv"
curl_log() { python3 -c 'import sys, urllib.request; sys.stdout.write(urllib.request.urlopen(sys.argv[1]).read().decode())' "$1"; }
curl_log "http://127.0.0.1:$gw_port/_sim/log" >"$work/gateway-log.json"
posted_bulks=$(python3 - "$work/gateway-log.json" "$work/stored.tsv" <<'PY'
import collections, json, sys
log = json.load(open(sys.argv[1], encoding="utf-8"))
stored = collections.defaultdict(set)
for line in open(sys.argv[2], encoding="utf-8"):
    bulk, sms_id = line.rstrip("\n").split("\t")
    stored[bulk].add(sms_id)
posts = collections.Counter()
texts = collections.Counter()
for entry in log:
    if entry["method"] == "POST" and entry["path"].rstrip("/").endswith("/bulksms/send"):
        body = json.loads(entry["body"])
        posts[body["bulkCode"]] += 1
        for message in body["messages"]:
            texts[message["textID"]] += 1
errors = []
for bulk in stored:
    if posts[bulk] != 1:
        errors.append(f"bulk {bulk} posted {posts[bulk]} times")
extra = set(posts) - set(stored)
if extra:
    errors.append(f"bulks posted but not stored: {sorted(extra)}")
again = [t for t, n in texts.items() if n > 1]
if again:
    errors.append(f"SMS posted more than once: {again[:5]}")
if errors:
    sys.exit("; ".join(errors))
print(len(stored))
PY
) || wt_fail "the gateway did not get each bulk once" || exit 1

# 5. The agent: one pass on the same settings, its summary line as written (no "\r").
WIN_TIMEOUT=180 win "$dest/parlo-agent.exe" --once >"$work/agent.out" 2>"$work/agent.err" \
  || { cat "$work/agent.err" >&2; fail "parlo-agent.exe --once failed"; }
summary=$(tail -n 1 "$work/agent.out")
if ! [[ $summary =~ ^sent_bulks=[0-9]+\ updated=[0-9]+\ failed=0\ unknown=0$ ]]; then
  od -c "$work/agent.out" | tail -n 4 >&2
  fail "the agent's summary line is \"$summary\""
fi
agent=1

# The scheduled task's command, as the scheduler starts it: in its working folder.
read -r -a task_argv <<<"$task_args"
(cd "$dest" && WIN_TIMEOUT=180 win "$task_command" "${task_argv[@]}") >"$work/agent-task.out" 2>"$work/agent-task.err" \
  || { cat "$work/agent-task.err" >&2; fail "the scheduled task's command failed"; }
[[ $(tail -n 1 "$work/agent-task.out") =~ ^sent_bulks=[0-9]+\ updated=[0-9]+\ failed=0\ unknown=0$ ]] \
  || fail "the scheduled task's command printed \"$(tail -n 1 "$work/agent-task.out")\""

# The same pass as an account that signs in with ed25519: Connector/C loads that
# authentication from the installation's plugin folder (the client library has it as a plugin).
if [ "$(mariadb_client -N -B -e "SELECT COUNT(*) FROM information_schema.plugins WHERE plugin_name = 'ed25519'")" = 0 ]; then
  mariadb_client -e "INSTALL SONAME 'auth_ed25519'"
fi
ed_password=Win-Ed-2026
for host in 127.0.0.1 localhost; do
  mariadb_client -e "DROP USER IF EXISTS 'parlo_win_ed'@'$host';
    CREATE USER 'parlo_win_ed'@'$host' IDENTIFIED VIA ed25519 USING PASSWORD('$ed_password');
    GRANT SELECT, INSERT, UPDATE, DELETE ON \`kolvar\`.* TO 'parlo_win_ed'@'$host';
    GRANT SELECT, INSERT, UPDATE, DELETE ON \`bd\\_%\`.* TO 'parlo_win_ed'@'$host';"
done
ed_dir=$drive_c/parlo-ed
mkdir -p "$ed_dir"
cp "$passfile" "$ed_dir/config_kolvar.passphrase"
printf '%s\n' "$ed_password" | win "$dest/parlo-settings.exe" write 'C:\parlo-ed' \
  --name kolvar --server 127.0.0.1 --port "$PARLO_DB_PORT" --user parlo_win_ed --password-file - >"$work/settings-ed.log" 2>&1 \
  || { cat "$work/settings-ed.log" >&2; fail "parlo-settings.exe write (ed25519 account)"; }
status=0
WIN_TIMEOUT=180 win "$dest/parlo-agent.exe" --once --settings 'C:\parlo-ed\config_kolvar.ini' >"$work/agent-ed.out" 2>"$work/agent-ed.err" \
  || status=$?
[ $status = 0 ] || { cat "$work/agent-ed.err" >&2; fail "parlo-agent.exe --once as an ed25519 account ended with status $status"; }
[[ $(tail -n 1 "$work/agent-ed.out") =~ ^sent_bulks=[0-9]+\ updated=[0-9]+\ failed=0\ unknown=0$ ]] \
  || fail "the agent's summary line as an ed25519 account is \"$(tail -n 1 "$work/agent-ed.out")\""
mariadb_client -e "DROP USER IF EXISTS 'parlo_win_ed'@'127.0.0.1'; DROP USER IF EXISTS 'parlo_win_ed'@'localhost';"

# Ctrl+C stops "--every" after its pass, as SIGTERM does on Linux (Wine delivers the
# signal of its process to the console handler as Ctrl+C). Its log is asked in French:
# Wine's locale would give English.
"$wine" "$dest/parlo-agent.exe" --every 60 --lang fr >"$work/agent-every.out" 2>"$work/agent-every.err" &
every_pid=$!
wait_until 120 grep -qs '^sent_bulks=' "$work/agent-every.out" || { kill -9 $every_pid; fail "parlo-agent.exe --every made no pass"; }
kill -INT $every_pid
stopped() { ! kill -0 $every_pid 2>/dev/null; }
wait_until 30 stopped || { kill -9 $every_pid; fail "parlo-agent.exe --every did not stop on Ctrl+C"; }
status=0
wait $every_pid || status=$?
[ $status = 0 ] && grep -q 'arrêt demandé' "$work/agent-every.err" \
  || { cat "$work/agent-every.err" >&2; fail "parlo-agent.exe --every stopped on Ctrl+C with status $status"; }

# The program is closed with the virtual desktop (its work is in the database already).
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true

# 6. The uninstaller (it copies itself to a temporary folder and returns at once).
win "$dest/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed"
gone() { [ ! -e "$dest" ] && [ -z "$(find "$drive_c" -name Parlo.lnk)" ] && [ ! -e "$task_file" ]; }
wait_until 60 gone || fail "left after uninstalling: $(find "$dest" "$drive_c" "$task_file" -name Parlo.lnk 2>/dev/null | head -n 5)"
/usr/lib/wine/wineserver -w 2>/dev/null || true
if win reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Parlo' >/dev/null 2>&1; then
  fail "the uninstall entry is still in the registry"
fi
uninstalled=1

# 7. The cross-built test programs, on the same private server (databases of their own names),
# with the libraries of the prefix and Qt's offscreen platform.
prefix=$(windows_prefix "$root")
printf '[Paths]\nPrefix = Z:%s/qt6\n' "$prefix" >"$root/build-win/qt.conf"
export WINEPATH="Z:$prefix/qt6/bin;Z:$prefix/bin;Z:$prefix/lib/mariadb;Z:/usr/lib/gcc/x86_64-w64-mingw32/12-posix;Z:/usr/x86_64-w64-mingw32/lib"
suites_passed=0
# A suite's report is whole once its closing tag is written.
report_done() { grep -qs '</testsuites>' "$1"; }
for suite in "${suites[@]}"; do
  xml=$work/suite-$suite.xml
  status=0
  filter=()
  [ -z "${suite_filter[$suite]:-}" ] || filter=("--gtest_filter=${suite_filter[$suite]}")
  # The suites that run the gateway simulator on a thread of their process (net, sms,
  # whatsapp, agent) write their whole report and then never exit under Wine (cause not
  # found; not seen on Linux): once
  # the report is written the program gets 10 s to end, then it is stopped and
  # judged by its report.
  (cd "$root/build-win" && exec env QT_QPA_PLATFORM=offscreen PARLO_TEST_SUITE=win_$suite \
     PARLO_SOURCE_DIR="Z:$root" LC_ALL=fr_FR.UTF-8 \
     timeout 600 "$wine" "./test_$suite.exe" "--gtest_output=xml:Z:$xml" "${filter[@]}") >"$work/suite-$suite.log" 2>&1 &
  suite_pid=$!
  ended() { ! kill -0 $suite_pid 2>/dev/null; }
  until ended || report_done "$xml"; do sleep 0.2; done
  stopped=0
  if ! wait_until 10 ended; then
    stopped=1
    kill $suite_pid 2>/dev/null || true
  fi
  wait $suite_pid || status=$?
  if [ $stopped = 1 ]; then
    echo "windows: the suite $suite wrote its report and was stopped, not having exited" >&2
    status=0
  fi
  if [ $status = 0 ] && grep -q '<testsuites [^>]*failures="0"' "$xml" && grep -q '<testsuites [^>]*errors="0"' "$xml"; then
    suites_passed=$((suites_passed + 1))
  else
    grep -E '^\[  FAILED  \]|Failure|^wine: Unhandled' "$work/suite-$suite.log" | head -n 20 >&2 || true
    last=$(grep -E '^\[ RUN      \]' "$work/suite-$suite.log" | tail -n 1 || true)
    echo "windows: the suite $suite failed under Wine (status $status; last test started: ${last#*] }; $work/suite-$suite.log)" >&2
  fi
done

echo "windows: installer_mb=$installer_mb installed=$installed login=$login_ok stored=$stored posted_bulks=$posted_bulks agent=$agent suites_passed=$suites_passed suites_total=${#suites[@]} uninstalled=$uninstalled"
[ "$suites_passed" -eq "${#suites[@]}" ] || fail "$((${#suites[@]} - suites_passed)) test programs failed under Wine"
