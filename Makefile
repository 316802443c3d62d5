BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/src/velto $(ARGS)

test: build
	BUILD_DIR=$(BUILD_DIR) bash scripts/run-tests

# Every executable bench/run-* script, in name order; a failing one fails the target after the
# others have run.
bench: build
	@status=0; for b in bench/run-*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; BUILD_DIR=$(BUILD_DIR) "$$b" || status=1; \
	done; exit $$status

clean:
	rm -rf $(BUILD_DIR)
