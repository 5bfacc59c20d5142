# shellcheck shell=bash
# An absence notice on WhatsApp, driven like a person would: sourced by scripts/demo
# --walkthrough after the SMS walk (the main window open, logged in as admin), with the
# helpers and the table of languages of demo-walkthrough.sh.
#
#   demo_walkthrough_whatsapp DIR   synchronises the templates from the simulator, sends the
#                                   absence notice to the class 2nde C, follows it to "Recu" in
#                                   the status list and reads the balance, saving numbered PNG
#                                   screenshots into DIR

WT_WA_DELIVERY_WAIT=8             # the simulator moves a message one state on every 3 s

# Opens the menu "WhatsApp": "&Message", then two menus to the right.
wt_menu_whatsapp() {
  wt_menu_message
  wt_keys Right Right
  sleep 0.3
}

# Counts of this run's WhatsApp messages: all, still waiting, not yet in a final state.
wt_wa_counts() {
  wt_sql "SELECT COUNT(*), COALESCE(SUM(msg_status = 'W'), 0), COALESCE(SUM(msg_status NOT IN ('R', 'E')), 0)
          FROM whatsapp_message WHERE created_at >= '$WT_START'"
}

demo_walkthrough_whatsapp() {
  WT_OUT=$1
  WT_TMP=$(mktemp -d)
  local templates compose list n total waiting pending box

  # 11. The menu "WhatsApp".
  wt_menu_whatsapp
  wt_shot 11-whatsapp-menu

  # 12. "Modèles WhatsApp...", then "Actualiser": the templates of the sub-account.
  wt_keys Up Return
  templates=$(wt_wait_window "$WT_T_WA_TEMPLATES") || { wt_fail "the template list did not open"; return 1; }
  sleep 0.5
  wt_focus "$templates"
  wt_keys Tab space
  n=$(wt_answer_boxes sync 30) || return 1
  [ "$n" -ge 1 ] || { wt_fail "the synchronisation showed no message"; return 1; }
  wt_shot 12-templates "$templates" 0
  wt_focus "$templates"
  wt_keys Escape
  wt_wait_gone "$templates" || { wt_fail "the template list did not close"; return 1; }

  # 13. "Envoyer un message WhatsApp...": the absence template, the class, everyone ticked.
  wt_menu_whatsapp
  wt_keys Return
  compose=$(wt_wait_window "$WT_T_WA_COMPOSE") || { wt_fail "the composition did not open"; return 1; }
  sleep 0.5
  wt_focus "$compose"
  wt_keys Tab Tab                          # Section, Niveau, then Classe
  wt_keys alt+Down
  xdotool type --delay 80 "$WT_CLASS"
  sleep 0.3
  wt_keys Return
  sleep 1
  wt_keys Tab                              # Modele
  xdotool type --delay 80 "$WT_WA_TEMPLATE"
  if [ -n "$WT_K_WA_TEMPLATE" ]; then sleep 0.5; wt_press "$WT_K_WA_TEMPLATE"; fi
  sleep 1
  wt_keys Tab Tab Tab Tab                  # the date's day, month and year, then "Tout selectionner"
  wt_keys space
  wt_shot 13-whatsapp-compose "$compose" 0

  # 14. "Générer et envoyer" (after the duplicates box and the list), confirmed.
  wt_keys Tab Tab Tab space
  n=$(wt_answer_boxes wa-send 30) || return 1
  read -r total waiting pending <<<"$(wt_wa_counts)"
  [ "$total" -gt 0 ] || { wt_fail "no WhatsApp message was generated"; return 1; }
  [ "$waiting" -eq 0 ] || { wt_fail "$waiting WhatsApp messages were not sent"; return 1; }
  wt_keep "wa-send-$n" 14-whatsapp-sent
  wt_log "$total WhatsApp messages sent"
  wt_focus "$compose"
  wt_keys Escape
  wt_wait_gone "$compose" || { wt_fail "the composition did not close"; return 1; }

  # 15. "Consulter l'état des messages WhatsApp" once the gateway may have delivered: the
  # list shows the stored states at once, "Actualiser" asks the gateway (as often as the
  # program allows, until every message is in a final state).
  sleep "$WT_WA_DELIVERY_WAIT"
  wt_menu_whatsapp
  wt_keys Down Down Return
  list=$(wt_wait_window "$WT_T_WA_STATUS") || { wt_fail "the status list did not open"; return 1; }
  sleep 1
  local round x y w h
  for round in 1 2 3 4; do
    read -r x y w h <<<"$(wt_geometry "$list")"
    wt_focus "$list"
    # "Actualiser" is the seventh button of the row at the bottom (no mnemonic).
    xdotool mousemove --window "$list" "$WT_X_WA_REFRESH" $((h - 23)) click 1
    n=$(wt_answer_boxes wa-status 5) || return 1
    read -r total waiting pending <<<"$(wt_wa_counts)"
    wt_log "state update $round: $pending of $total WhatsApp messages still on their way"
    [ "$pending" -eq 0 ] && break
    sleep "$WT_STATUS_DELAY"
  done
  [ "$pending" -eq 0 ] || { wt_fail "$pending WhatsApp messages are not delivered"; return 1; }
  wt_shot 15-whatsapp-status "$list" 0
  wt_focus "$list"
  wt_keys Escape
  wt_wait_gone "$list" || true

  # 16. "Solde WhatsApp".
  wt_menu_whatsapp
  wt_keys Up Up Return
  box=$(wt_wait_box 10) || { wt_fail "the balance was not shown"; return 1; }
  sleep 0.4
  import -window root "$WT_TMP/balance.png"
  wt_keep balance 16-whatsapp-balance
  wt_focus "$box"
  wt_keys Return

  rm -rf "$WT_TMP"
}
