# shellcheck shell=bash
# A first SMS on the demo school, driven like a person would: sourced by scripts/demo
# --walkthrough once the private X server, the program (login form shown), the demo
# school and the gateway simulator are running. Everything goes through X input
# (xdotool keys and one mouse click); the program has no scripting switch.
#
#   demo_walkthrough DIR   logs in as admin, creates a free-text SMS of the campaign
#                          "Communiqué aux parents" for the class 2nde C, sends it, updates
#                          the states until delivered, opens the list of messages and the
#                          details of one SMS, then the fee and result screens of the demo
#                          campaigns and the statistics (report, chart, the whole screen),
#                          and last a batch for another class scheduled for later (the
#                          screen, the list of scheduled SMS, the home view), saving
#                          numbered PNG screenshots into DIR
#
# There is no window manager: windows sit where Qt places them and keep the keyboard focus
# only when given it, so every step finds its window by title and focuses it first.
# Message boxes bear the application's title, the main window's own name once logged in.

# The X class of the program's windows ("parlo.exe" for the Windows program under Wine).
WT_WINDOW_CLASS=${WT_WINDOW_CLASS:-'^parlo$'}
WT_YEAR_DB=bd_2026_2027        # the demo school's active year
WT_CLASS="2nde C"              # a class whose parents got no message of the campaign yet
WT_CLASS_CODE=2NDC
WT_STUDENT="ACHU Nad"          # one of its students, searched for in the list
WT_LATER_CLASS="2nde A"        # a class whose parents get the campaign later

# The language of the walk (scripts/demo --lang): "fr", the program's own texts, or "en", the
# language picked in the login form, whose texts are those of translations/parlo_en*.ts.
# Everything the road reads or presses that depends on it is in the table below: a title is
# a regular expression matched against a part of a window's title, a key is an xdotool key
# (a sequence of keys separated by spaces), a position is in pixels from the window's edge.
WT_LANG=${WT_LANG:-fr}
wt_text() {
  case "$WT_LANG" in
    fr) printf -v "$1" '%s' "$2" ;;
    en) printf -v "$1" '%s' "$3" ;;
    *) echo "walkthrough: no language \"$WT_LANG\" (fr or en)" >&2; return 1 ;;
  esac
}
#       name                  French                           English
# What the secretary types: the subject of the batch sent now, then of the one sent later.
wt_text WT_SUBJECT            "Réunion des parents du samedi"  "Parents' meeting on Saturday"
wt_text WT_LATER_SUBJECT      "Réunion des parents, rappel"    "Parents' meeting, reminder"
# The WhatsApp template, typed into "Modele" of the composition (a space would open the list),
# then keys: "Absence d'un eleve"; for English-speaking parents, "Student's absence", then the
# next one, "Student's absence (message in English)".
wt_text WT_WA_TEMPLATE        "Absence"                        "Student's"
wt_text WT_K_WA_TEMPLATE      ""                               "Down"
# In the login form (still in French: the language applies once logged in), typed into
# "Langue :" after the password; nothing for French, the language of a new login.
wt_text WT_LOGIN_LANGUAGE     ""                               "English"
# Window titles.
wt_text WT_T_CHOOSER          'type de message'                'Select the type of message'
wt_text WT_T_STUDENTS         'quelconque aux'                 'Send a message to students'
wt_text WT_T_LIST             'Liste des messages'             ' -- Messages'
wt_text WT_T_DETAILS          'tails du message'               'Message details'
wt_text WT_T_FEES             'versements enregistr'           'payments received by SMS'
wt_text WT_T_RESULTS          'moyennes par SMS'               'averages by SMS'
wt_text WT_T_STATISTICS       'Impression des statistiques'    'Print the SMS statistics'
wt_text WT_T_STATS_PREVIEW    '^Statistiques globales'         '^Overall SMS statistics'
wt_text WT_T_WA_TEMPLATES     'Modeles WhatsApp'               'WhatsApp templates'
wt_text WT_T_WA_COMPOSE       'Envoyer un message WhatsApp'    'Send a WhatsApp message'
wt_text WT_T_WA_STATUS        'Etat des messages WhatsApp'     'WhatsApp message status'
# Keys: "Message" › "&Envoyer les SMS créés" ("&Send the SMS created", whose "s" the English
# menu also gives "View the SMS &states": the key only selects it, Return runs it).
wt_text WT_K_SEND_SMS         'e'                              's Return'
wt_text WT_K_MESSAGE_MENU     'alt+m'                          'alt+m'           # "&Message"
wt_text WT_K_NEW              'n'                              'n'               # "&Nouveau"
wt_text WT_K_GENERATE         'alt+g'                          'alt+g'           # "&Générer les SMS"
wt_text WT_K_PRINT_MENU       'alt+i'                          'alt+p'           # "&Imprimer"
wt_text WT_K_CLOSE            'alt+f'                          'alt+c'           # "&Fermer"
# The chooser's "&Fermer": in English "&Close" shares its "c" with "&Continue", so that the
# key only moves the focus; Escape closes the chooser alike.
wt_text WT_K_CLOSE_CHOOSER    'alt+f'                          'Escape'
wt_text WT_K_LATER            'alt+p'                          'alt+l'           # "Envoyer &plus tard"
wt_text WT_K_SCHEDULED_ONLY   'alt+p'                          'alt+s'           # "&Programmés seulement"
# Buttons without a mnemonic, clicked: "Details" of the list of messages (from the right
# edge) and "Actualiser" of the WhatsApp status list (from the left edge).
wt_text WT_X_DETAILS          490                              434
wt_text WT_X_WA_REFRESH       880                              818
WT_DELIVERY_WAIT=7             # the simulator moves an SMS one state on every 3 s, final after 6
WT_STATUS_DELAY=11             # PARLO_MIN_STATUS_CHECK_DELAY of the demo (10 s between polls), plus one

wt_log() { printf 'walkthrough: %s\n' "$*" >&2; }

# The newest visible window of the program whose title matches the regular expression
# PATTERN, if any (a window without a title of its own goes by "parlo").
wt_find() {
  local id name found=""
  for id in $(xdotool search --onlyvisible --class "$WT_WINDOW_CLASS" 2>/dev/null | sort -n); do
    name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    if [[ $name =~ $1 ]]; then found=$id; fi
  done
  echo "$found"
}

# Waits for a window whose title matches PATTERN (and that is not EXCEPT); prints its id.
wt_wait_window() {
  local pattern=$1 timeout=${2:-30} except=${3:-} id i
  for ((i = 0; i < timeout * 10; i++)); do
    id=$(wt_find "$pattern")
    if [ -n "$id" ] && [ "$id" != "$except" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

wt_wait_gone() {
  local id=$1 timeout=${2:-30} i
  for ((i = 0; i < timeout * 10; i++)); do
    xdotool search --onlyvisible --class "$WT_WINDOW_CLASS" 2>/dev/null | grep -qx "$id" || return 0
    sleep 0.1
  done
  return 1
}

# "X Y WIDTH HEIGHT" of a window.
wt_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  : "$SCREEN" "$WINDOW"
  echo "$X $Y $WIDTH $HEIGHT"
}

wt_focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.2; }

wt_keys() { xdotool key --delay 80 "$@"; sleep 0.3; }

# The keys of an entry of the table of languages (one or more, separated by spaces).
wt_press() { local keys; read -ra keys <<<"$1"; wt_keys "${keys[@]}"; }

# A message box of the program: the other visible window named like the main window
# (compared as text: the school's name may hold any character).
wt_wait_box() {
  local timeout=${1:-30} title id i
  title=$(xdotool getwindowname "$WT_MAIN" 2>/dev/null) || return 1
  for ((i = 0; i < timeout * 10; i++)); do
    for id in $(xdotool search --onlyvisible --class "$WT_WINDOW_CLASS" 2>/dev/null | sort -n); do
      [ "$id" = "$WT_MAIN" ] && continue
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ]; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}

# Saves the screen as DIR/NAME.png, cropped to window CROP (the main window by default)
# with MARGIN pixels around it, reduced to 80 % and 256 colours to stay small.
wt_shot() {
  local name=$1 crop=${2:-$WT_MAIN} margin=${3:-0} x y w h
  sleep 0.4
  import -window root "$WT_TMP/screen.png"
  read -r x y w h <<<"$(wt_geometry "$crop")"
  x=$((x - margin)) y=$((y - margin)) w=$((w + 2 * margin)) h=$((h + 2 * margin))
  if ((x < 0)); then x=0; fi
  if ((y < 0)); then y=0; fi
  convert "$WT_TMP/screen.png" -crop "${w}x${h}+${x}+${y}" +repage -resize 80% -colors 256 \
    "PNG8:$WT_OUT/$name.png"
  wt_log "saved $WT_OUT/$name.png"
}

# Saves the whole screen (1280 x 800, the demo's X server) as DIR/NAME.png, at full size.
wt_screen() {
  local name=$1
  sleep 0.4
  import -window root "$WT_TMP/screen.png"
  convert "$WT_TMP/screen.png" -colors 256 "PNG8:$WT_OUT/$name.png"
  wt_log "saved $WT_OUT/$name.png"
}

wt_fail() {
  wt_log "$*"
  import -window root "$WT_OUT/failure.png" 2>/dev/null || true
  wt_log "the screen at that moment: $WT_OUT/failure.png"
  return 1
}

# Answers every message box that comes up with Enter, the first within FIRST seconds and
# each next one within 5 seconds; the screen showing each box is kept as
# $WT_TMP/PREFIX-N.png. Prints the number of boxes answered.
wt_answer_boxes() {
  local prefix=$1 first=${2:-30} n=0 box wait
  wait=$first
  while box=$(wt_wait_box "$wait"); do
    n=$((n + 1))
    sleep 0.4
    import -window root "$WT_TMP/$prefix-$n.png"
    # A progress window shown late may hold the keyboard focus: the box is focused first.
    wt_focus "$box"
    wt_keys Return
    wt_wait_gone "$box" 10 || { wt_fail "a message box did not close"; return 1; }
    wait=5
  done
  echo "$n"
}

# The kept screen PREFIX-N.png cropped like wt_shot, as DIR/NAME.png.
wt_keep() {
  local from=$1 name=$2 x y w h
  read -r x y w h <<<"$(wt_geometry "$WT_MAIN")"
  convert "$WT_TMP/$from.png" -crop "${w}x${h}+${x}+${y}" +repage -resize 80% -colors 256 \
    "PNG8:$WT_OUT/$name.png"
  wt_log "saved $WT_OUT/$name.png"
}

# Opens the menu "&Message" of the main window; KEYS then pick an item.
wt_menu_message() {
  wt_focus "$WT_MAIN"
  wt_press "$WT_K_MESSAGE_MENU"
  sleep 0.3
}

wt_sql() { mariadb_client -N -B -D "$WT_YEAR_DB" -e "$1"; }

# Counts of this run's SMS: all, not yet handed to the gateway, not yet in a final state.
wt_counts() {
  wt_sql "SELECT COUNT(*), COALESCE(SUM(bulk_id IS NULL OR bulk_id = ''), 0),
                 COALESCE(SUM(status_name IS NULL OR status_name NOT IN ('R', 'E', 'Ex')), 0)
          FROM sms WHERE sms_group_id = 1 AND local_sent_at >= '$WT_START'"
}

# Opens, from a new chooser, the screen of the campaign whose name starts with PREFIX (typed
# into the campaign list), waits for the window whose title matches PATTERN, saves it as
# NAME and closes it; the chooser is closed at the end.
wt_campaign_screen() {
  local prefix=$1 pattern=$2 name=$3 chooser box screen
  wt_menu_message
  wt_press "$WT_K_NEW"
  chooser=$(wt_wait_window "$WT_T_CHOOSER") || { wt_fail "the campaign chooser did not open"; return 1; }
  wt_focus "$chooser"
  xdotool type --delay 60 "$prefix"
  sleep 0.3
  wt_keys Return
  box=$(wt_wait_box 10) || { wt_fail "no confirmation after Continuer"; return 1; }
  wt_focus "$box"
  wt_keys Return
  screen=$(wt_wait_window "$pattern") || { wt_fail "the screen of \"$prefix\" did not open"; return 1; }
  sleep 1
  wt_shot "$name" "$screen" 10
  wt_focus "$screen"
  wt_press "$WT_K_CLOSE"
  wt_wait_gone "$screen" || { wt_fail "the screen of \"$prefix\" did not close"; return 1; }
  wt_focus "$chooser"
  wt_press "$WT_K_CLOSE_CHOOSER"
  wt_wait_gone "$chooser" || { wt_fail "the chooser did not close"; return 1; }
}

wt_fee_and_result_screens() {
  wt_campaign_screen "Confirmation" "$WT_T_FEES" 17-receipts || return 1
  wt_campaign_screen "Rappel" "$WT_T_FEES" 18-reminders || return 1
  wt_campaign_screen "Moyennes" "$WT_T_RESULTS" 19-averages || return 1
  wt_campaign_screen "Notes" "$WT_T_RESULTS" 20-evaluation-marks || return 1
}

# "Imprimer" › "Statistiques" on the whole year: the delivery chart, the whole screen with
# the statistics window on it, then the report in its print preview.
wt_statistics() {
  local stats preview
  wt_focus "$WT_MAIN"
  wt_press "$WT_K_PRINT_MENU"
  sleep 0.5
  wt_keys Return                           # "Statistiques", the first item
  wt_wait_window "$WT_T_STATISTICS" >/dev/null || { wt_fail "the statistics screen did not open"; return 1; }
  sleep 1
  # Found again once settled: the window the first search saw may have been replaced.
  stats=$(wt_wait_window "$WT_T_STATISTICS" 10) || { wt_fail "the statistics screen closed"; return 1; }
  # The scope "Globale" is chosen; from it Tab reaches "Imprimer", then "Graphique".
  wt_focus "$stats"
  wt_keys Tab Tab space
  sleep 1.5
  wt_shot 25-chart "$stats" 10
  wt_screen 26-screen-1280x800
  wt_focus "$stats"
  wt_keys shift+Tab space                  # back to "Imprimer"
  preview=$(wt_wait_window "$WT_T_STATS_PREVIEW" 20) || { wt_fail "the print preview did not open"; return 1; }
  sleep 2
  wt_shot 24-statistics-report "$preview" 10
  wt_focus "$preview"
  wt_keys Escape
  wt_wait_gone "$preview" 10 || { wt_fail "the print preview did not close"; return 1; }
  wt_focus "$stats"
  wt_keys Escape
  wt_wait_gone "$stats" 10 || { wt_fail "the statistics screen did not close"; return 1; }
}

# The campaign for WT_LATER_CLASS, "Envoyer plus tard" from the time the screen offers (the
# server's next full hour): stored now, waiting; then the list of the scheduled SMS and
# the home view that counts them.
wt_scheduled_batch() {
  local chooser box eleves list n scheduled
  wt_menu_message
  wt_press "$WT_K_NEW"
  chooser=$(wt_wait_window "$WT_T_CHOOSER") || { wt_fail "the campaign chooser did not open"; return 1; }
  wt_focus "$chooser"
  wt_keys Return
  box=$(wt_wait_box 10) || { wt_fail "no confirmation after Continuer"; return 1; }
  wt_focus "$box"
  wt_keys Return
  eleves=$(wt_wait_window "$WT_T_STUDENTS") || { wt_fail "the student screen did not open"; return 1; }
  sleep 0.5
  wt_focus "$eleves"
  wt_keys Tab Tab
  wt_keys alt+Down
  xdotool type --delay 80 "$WT_LATER_CLASS"
  sleep 0.3
  wt_keys Return
  sleep 1
  wt_keys Tab Tab space Tab space Tab      # the first student, then all, then the subject
  xdotool type --delay 40 "$WT_LATER_SUBJECT"
  wt_press "$WT_K_LATER"                   # "Envoyer plus tard"
  wt_shot 27-later "$eleves" 10
  wt_focus "$eleves"
  wt_press "$WT_K_GENERATE"
  box=$(wt_wait_box 10) || { wt_fail "no confirmation after Générer les SMS (later)"; return 1; }
  wt_focus "$box"
  wt_keys Return
  n=$(wt_answer_boxes later 60) || return 1
  [ "$n" -ge 1 ] || { wt_fail "the scheduled generation showed no message"; return 1; }
  scheduled=$(wt_sql "SELECT COUNT(*) FROM sms WHERE status_name = 'W' AND not_before > NOW()")
  [ "$scheduled" -gt 0 ] || { wt_fail "no SMS was scheduled for later"; return 1; }
  wt_log "$scheduled SMS scheduled for later"
  wt_focus "$eleves"
  wt_press "$WT_K_CLOSE"
  wt_wait_gone "$eleves" || { wt_fail "the student screen did not close"; return 1; }
  wt_focus "$chooser"
  wt_press "$WT_K_CLOSE_CHOOSER"
  wt_wait_gone "$chooser" || { wt_fail "the chooser did not close"; return 1; }

  wt_menu_message
  wt_keys Down Return
  list=$(wt_wait_window "$WT_T_LIST") || { wt_fail "the list of messages did not open"; return 1; }
  sleep 1
  wt_focus "$list"
  wt_press "$WT_K_SCHEDULED_ONLY"          # "Programmés seulement"
  sleep 1
  wt_shot 28-scheduled-list "$list"
  wt_focus "$list"
  wt_keys Escape
  wt_wait_gone "$list" 10 || true
  wt_focus "$WT_MAIN"
  sleep 1
  wt_shot 29-scheduled-home
}

demo_walkthrough() {
  WT_OUT=$1
  mkdir -p "$WT_OUT"
  WT_TMP=$(mktemp -d)
  WT_START=$(wt_sql "SELECT NOW() - INTERVAL 1 SECOND")
  local login chooser eleves list details n total unsent pending others round

  # 1. The login form, filled in.
  login=$(wt_wait_window '^parlo$' 60) || { wt_fail "the login form did not appear"; return 1; }
  sleep 1
  wt_focus "$login"
  xdotool type --delay 60 "admin"
  wt_keys Tab
  xdotool type --delay 60 "admin"
  if [ -n "$WT_LOGIN_LANGUAGE" ]; then
    # "Langue :", searched by typing the language's name.
    wt_keys Tab
    xdotool type --delay 60 "$WT_LOGIN_LANGUAGE"
    sleep 0.3
  fi
  wt_shot 01-login "$login" 40
  wt_keys Return

  # 2. The main window and its menu "Message".
  WT_MAIN=$(wt_wait_window ' - ' 60) || { wt_fail "the main window did not appear after the login"; return 1; }
  sleep 1.5
  wt_menu_message
  wt_shot 02-main-window

  # 3. "&Nouveau": the chooser, on its first campaign "Communiqué aux parents" (free text).
  wt_press "$WT_K_NEW"
  chooser=$(wt_wait_window "$WT_T_CHOOSER") || { wt_fail "the campaign chooser did not open"; return 1; }
  wt_shot 03-chooser
  wt_focus "$chooser"
  wt_keys Return
  local box
  box=$(wt_wait_box 10) || { wt_fail "no confirmation after Continuer"; return 1; }
  wt_focus "$box"
  wt_keys Return

  # 4. The student screen: the class, every student ticked, a subject.
  eleves=$(wt_wait_window "$WT_T_STUDENTS") || { wt_fail "the student screen did not open"; return 1; }
  sleep 0.5
  wt_focus "$eleves"
  wt_keys Tab Tab                          # Section, Niveau, then Classe
  wt_keys alt+Down                         # the list of classes, searched by typing the name
  xdotool type --delay 80 "$WT_CLASS"
  sleep 0.3
  wt_keys Return
  sleep 1
  wt_keys Tab Tab                          # "Elèves en règle uniquement", then the list
  # One student ticked (the first, current): the preview shows the message he will receive.
  wt_keys space
  sleep 0.5
  wt_shot 21-preview "$eleves" 10
  # "Tout sélectionner", greyed with one student ticked: a press ticks all.
  wt_keys Tab
  wt_keys space
  wt_keys Tab
  xdotool type --delay 40 "$WT_SUBJECT"
  wt_shot 04-students

  # 5. "&Générer les SMS", confirmed: a summary, then the success message.
  wt_focus "$eleves"
  wt_press "$WT_K_GENERATE"
  box=$(wt_wait_box 10) || { wt_fail "no confirmation after Générer les SMS"; return 1; }
  wt_shot 22-confirmation "$box" 10
  wt_focus "$box"
  wt_keys Return
  n=$(wt_answer_boxes generation 60) || return 1
  [ "$n" -ge 1 ] || { wt_fail "the generation showed no message"; return 1; }
  read -r total unsent pending <<<"$(wt_counts)"
  [ "$total" -gt 0 ] || { wt_fail "no SMS was generated"; return 1; }
  others=$(wt_sql "SELECT COUNT(*) FROM sms s JOIN eleve e ON e.mat = s.mat_eleve
                   WHERE s.sms_group_id = 1 AND s.local_sent_at >= '$WT_START' AND e.idclasse <> '$WT_CLASS_CODE'")
  [ "$others" -eq 0 ] || { wt_fail "$others SMS went to students of another class than $WT_CLASS"; return 1; }
  wt_log "$total SMS generated"
  if [ "$n" -ge 2 ]; then wt_keep "generation-$((n - 1))" 05-generation-summary; fi
  wt_keep "generation-$n" 06-generation-success
  wt_focus "$eleves"
  wt_press "$WT_K_CLOSE"
  wt_wait_gone "$eleves" || { wt_fail "the student screen did not close"; return 1; }
  wt_focus "$chooser"
  wt_press "$WT_K_CLOSE_CHOOSER"
  wt_wait_gone "$chooser" || { wt_fail "the chooser did not close"; return 1; }

  # 6. "&Envoyer les SMS créés": every information box answered with Enter.
  wt_menu_message
  wt_press "$WT_K_SEND_SMS"
  n=$(wt_answer_boxes send 60) || return 1
  read -r total unsent pending <<<"$(wt_counts)"
  [ "$unsent" -eq 0 ] || { wt_fail "$unsent SMS were not handed to the gateway"; return 1; }
  wt_keep "send-$n" 07-send
  wt_log "$total SMS sent"

  # 7. "&Consulter l'états des SMS" (the last item of the menu) once the gateway may have
  # delivered, repeated, as often as the program allows, until every SMS is in a final state.
  for round in 1 2 3 4 5 6; do
    if [ "$round" -eq 1 ]; then sleep "$WT_DELIVERY_WAIT"; else sleep "$WT_STATUS_DELAY"; fi
    wt_menu_message
    wt_keys Up
    [ "$round" -eq 1 ] && wt_shot 08-status-update
    wt_keys Return
    n=$(wt_answer_boxes status 60) || return 1
    read -r total unsent pending <<<"$(wt_counts)"
    wt_log "state update $round: $pending of $total SMS still on their way"
    [ "$pending" -eq 0 ] && break
  done
  [ "$pending" -eq 0 ] || { wt_fail "$pending SMS are still not delivered"; return 1; }

  # 8. "&Consulter": the list of messages, then the details of the first one.
  wt_menu_message
  wt_keys Down Return
  list=$(wt_wait_window "$WT_T_LIST") || { wt_fail "the list of messages did not open"; return 1; }
  sleep 1
  wt_shot 09-list
  # One student of the class found through "Rechercher" (the list opens with the focus in
  # it and the criterion "Elève"), then "Details".
  wt_focus "$list"
  xdotool type --delay 60 "$WT_STUDENT"
  sleep 1
  local x y w h
  read -r x y w h <<<"$(wt_geometry "$list")"
  # "Details" is the third of the seven buttons at the bottom right (no mnemonic).
  xdotool mousemove --window "$list" $((w - WT_X_DETAILS)) $((h - 23)) click 1
  if details=$(wt_wait_window "$WT_T_DETAILS" 10); then
    sleep 0.5
    wt_shot 10-details
    wt_focus "$details"
    wt_keys Escape
    wt_wait_gone "$details" 10 || true
  else
    wt_log "the details of the message did not open (the button was not where expected)"
  fi
  wt_focus "$list"
  wt_keys Escape
  wt_wait_gone "$list" 10 || true

  # The main window's home view, refreshed on the return from the list: the SMS of today,
  # delivered, and what still waits.
  wt_focus "$WT_MAIN"
  sleep 1
  wt_shot 23-home

  # 9. The fee and result screens, each opened from the chooser on its demo campaign.
  wt_fee_and_result_screens || return 1

  # 10. The statistics of the year.
  wt_statistics || return 1

  # 11. A batch for later, in the list and the home view.
  wt_scheduled_batch || return 1

  rm -rf "$WT_TMP"
  wt_log "done: $(find "$WT_OUT" -maxdepth 1 -name '[0-9][0-9]-*.png' | wc -l) screenshots in $WT_OUT"
}
