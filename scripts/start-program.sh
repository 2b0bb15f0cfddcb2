# Starts the program. Replaced by the real start-up once the window exists.
echo "build/quorin is built; the window is not there yet."
