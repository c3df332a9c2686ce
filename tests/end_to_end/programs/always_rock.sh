# A strategy program for the tests that always plays rock.
while read -r word rest; do
  case $word in
    janken) echo "janken 1 always-rock" ;;
    go) echo "R" ;;
    quit) exit 0 ;;
  esac
done
