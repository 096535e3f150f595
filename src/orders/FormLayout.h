#pragma once

// The two layouts the program prints payment orders in: today's form 0401060 (with the budget
// fields and the ИНН | КПП cells) and the program's older one.
enum class FormLayout { Older, Current };
